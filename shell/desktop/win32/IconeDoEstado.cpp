/*
 * Makes a copy of an icon with a round badge in its lower right corner, coloured by the sync
 * state. It reads the icon's pixels as 32-bit BGRA, paints the badge circle over them and builds a
 * new icon from the result. An icon without alpha first takes it from its AND mask. Each GDI
 * bitmap made along the way is deleted before returning, and the new icon belongs to the caller.
 */
#include "shell/desktop/win32/IconeDoEstado.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "shell/desktop/TrayLook.h"

namespace corvexa::shell::win32 {

namespace {

// A bitmap's pixels as top-down 32-bit BGRA, whatever its own format.
bool lerBitmap(HBITMAP imagem, int lado, std::vector<std::uint32_t>& pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = lado;
    // A negative height asks GetDIBits for rows from top to bottom, so row y starts at index y ×
    // lado.
    info.bmiHeader.biHeight = -lado;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    pixels.assign(static_cast<std::size_t>(lado) * lado, 0);
    const HDC tela = GetDC(nullptr);
    const int linhas =
        GetDIBits(tela, imagem, 0, static_cast<UINT>(lado), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, tela);
    // Succeeds only if every row was copied.
    return linhas == lado;
}

// The icon's colours with their alpha; an icon without alpha takes it from
// its mask. The icon must be `lado` pixels wide.
bool lerPixels(HICON icone, int lado, std::vector<std::uint32_t>& pixels) {
    ICONINFO info{};
    if (!GetIconInfo(icone, &info))
        return false;
    std::vector<std::uint32_t> mascara;
    // An icon with only a mask has no hbmColor and is refused.
    const bool lido = info.hbmColor && lerBitmap(info.hbmColor, lado, pixels) &&
                      lerBitmap(info.hbmMask, lado, mascara);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (!lido)
        return false;
    // When no pixel carries any alpha, the mask decides: a set mask bit means transparent and
    // gives 0, otherwise the colour is made fully opaque.
    if (std::none_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p >> 24; })) {
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (mascara[i] & 0xFFFFFFu) ? 0 : (pixels[i] | 0xFF000000u);
    }
    return true;
}

// Opaque BGRA of the state's badge colour.
std::uint32_t corDoEstado(SyncStatus::State estado) {
    const BadgeColour cor = badgeColour(estado);
    // Red goes in bits 16–23, green in 8–15 and blue in 0–7 under full alpha, which in memory is
    // the BGRA byte order the bitmap uses.
    return 0xFF000000u | (std::uint32_t{cor.red} << 16) | (std::uint32_t{cor.green} << 8) |
           cor.blue;
}

}  // namespace

HICON iconeDoEstado(HICON base, int lado, SyncStatus::State estado) {
    std::vector<std::uint32_t> pixels;
    if (!base || lado <= 0 || !lerPixels(base, lado, pixels))
        return nullptr;
    const double raio = lado * kBadgeRadius;
    const double centro = lado - raio - 0.5;
    const double borda = badgeRing(lado);
    const std::uint32_t cor = corDoEstado(estado);
    for (int y = 0; y < lado; ++y) {
        for (int x = 0; x < lado; ++x) {
            const double distancia = std::hypot(x - centro, y - centro);
            // Only pixels inside the radius change. The outer band, borda wide, becomes opaque
            // white and the rest takes the state's colour; e.g. with raio 5 and borda 1, a
            // distance of 4.5 is white and 3 is coloured.
            if (distancia <= raio)
                pixels[static_cast<std::size_t>(y) * lado + x] =
                    distancia > raio - borda ? 0xFFFFFFFFu : cor;
        }
    }
    // A 32-bit colour image with its alpha, and an empty mask.
    const HBITMAP cores = CreateBitmap(lado, lado, 1, 32, pixels.data());
    // Monochrome rows are padded to 2-byte multiples: 16 pixels take 2 bytes per row, 20 take 4.
    // All zeros, so the AND mask keeps every pixel and the alpha alone decides transparency.
    std::vector<std::uint8_t> zeros(static_cast<std::size_t>((lado + 15) / 16 * 2) * lado, 0);
    const HBITMAP mascara = CreateBitmap(lado, lado, 1, 1, zeros.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = cores;
    info.hbmMask = mascara;
    const HICON icone = (cores && mascara) ? CreateIconIndirect(&info) : nullptr;
    // Deleted whether or not the icon was made; a null icon reaches the caller as failure.
    if (cores)
        DeleteObject(cores);
    if (mascara)
        DeleteObject(mascara);
    return icone;
}

}  // namespace corvexa::shell::win32
