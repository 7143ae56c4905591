// The window tests run on Qt's offscreen platform, with a home, data,
// autostart and runtime folders of their own.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* base = std::getenv("CORVEXA_TEST_TMP");
    std::string folder = (base && *base ? std::string(base) : std::string("/tmp")) + "/gui-XXXXXX";
    if (!mkdtemp(folder.data()))
        return 1;
    // Nothing a test does may reach the user's own folders (the log file
    // lives in the data folder); programs the tests start inherit these.
    setenv("CORVEXA_GUI_TEST_FOLDER", folder.c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
