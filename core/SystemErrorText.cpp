/*
 * Gives a failed file operation's error a short Portuguese reason from kReasons, followed by the
 * system's own message for support.
 */
#include "core/SystemErrorText.h"

#include <string_view>
#include <utility>

namespace corvexa {

namespace {

constexpr std::pair<std::errc, std::string_view> kReasons[] = {
    {std::errc::permission_denied, "sem permissão"},
    {std::errc::operation_not_permitted, "sem permissão"},
    {std::errc::no_such_file_or_directory, "não existe"},
    {std::errc::not_a_directory, "uma pasta do caminho é um arquivo"},
    {std::errc::is_a_directory, "é uma pasta"},
    {std::errc::too_many_symbolic_link_levels, "links que apontam um para o outro"},
    {std::errc::filename_too_long, "nome longo demais"},
    {std::errc::io_error, "erro de leitura do disco"},
    {std::errc::device_or_resource_busy, "em uso por outro programa"},
    {std::errc::too_many_files_open, "arquivos abertos demais"},
    {std::errc::too_many_files_open_in_system, "arquivos abertos demais"},
    {std::errc::not_enough_memory, "sem memória"},
    {std::errc::no_space_on_device, "disco cheio"},
    {std::errc::read_only_file_system, "disco somente leitura"},
};

}  // namespace

std::string systemErrorText(const std::error_code& error) {
    std::string_view reason = "erro do sistema";
    for (const auto& [code, text] : kReasons) {
        // Comparing an error_code with an errc goes through the generic error condition.
        // Platform-specific codes that mean the same thing therefore match their row.
        if (error == code) {
            reason = text;
            break;
        }
    }
    // Codes not in the table read "erro do sistema", but their system message still follows.
    return std::string(reason) + " (" + error.message() + ")";
}

}  // namespace corvexa
