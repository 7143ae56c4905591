/*
 * Parses the program's arguments into a CommandLine. One pass picks at most one mode and collects
 * --config-dir, --now and --full-period; the options are then checked against the chosen mode. Any
 * problem returns a line with mode Invalid and a message in erro. usageText and versionText give
 * the texts shown for --help and --version.
 */
#include "shell/cli/CommandLine.h"

#include "core/PathText.h"

namespace corvexa::shell {

namespace {

CommandLine invalid(std::string erro) {
    CommandLine line;
    line.modo = CommandLine::Modo::Invalid;
    line.erro = std::move(erro);
    return line;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    std::optional<CommandLine::Modo> modo;
    // Accepts the same mode repeated but refuses a second, different one.
    const auto setModo = [&](CommandLine::Modo m, const std::string& arg) {
        if (modo && *modo != m)
            return false;
        modo = m;
        (void)arg;
        return true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help and version stop the scan at once and override any earlier mode, so "--sync-once
        // --help" gives Help and nothing after them is checked.
        if (arg == "--help" || arg == "-h") {
            modo = CommandLine::Modo::Help;
            break;
        } else if (arg == "--version") {
            modo = CommandLine::Modo::Version;
            break;
        } else if (arg == "--config-dir") {
            // The folder must be the next argument and not empty; it is consumed, so
            // "--config-dir" at the end is invalid.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                return invalid("--config-dir precisa de uma pasta");
            }
            // A later --config-dir replaces an earlier one.
            line.configDir = pathFromUtf8(args[++i]);
        } else if (arg.rfind("--config-dir=", 0) == 0) {
            // 13 is the length of "--config-dir=", so "--config-dir=D:\x" gives D:\x.
            line.configDir = pathFromUtf8(arg.substr(13));
        } else if (arg == "--print-dashboard") {
            if (!setModo(CommandLine::Modo::PrintDashboard, arg)) {
                return invalid("apenas um modo por vez: " + arg);
            }
        } else if (arg == "--sync-once") {
            if (!setModo(CommandLine::Modo::SyncOnce, arg)) {
                return invalid("apenas um modo por vez: " + arg);
            }
        } else if (arg == "--check") {
            if (!setModo(CommandLine::Modo::Check, arg)) {
                return invalid("apenas um modo por vez: " + arg);
            }
        } else if (arg == "--update") {
            if (!setModo(CommandLine::Modo::Update, arg)) {
                return invalid("apenas um modo por vez: " + arg);
            }
        } else if (arg == "--now") {
            line.now = true;
        } else if (arg == "--full-period") {
            line.fullPeriod = true;
        } else {
            return invalid("opção desconhecida: " + arg);
        }
    }
    // With no mode given, the default Desktop stays.
    if (modo)
        line.modo = *modo;
    // Help and Version pass because the scan may stop on them; so "--full-period" alone, which
    // leaves Desktop, is invalid.
    if (line.fullPeriod && line.modo != CommandLine::Modo::SyncOnce &&
        line.modo != CommandLine::Modo::Help && line.modo != CommandLine::Modo::Version) {
        return invalid("--full-period vale apenas com --sync-once");
    }
    // The same rule for --now, which needs --update.
    if (line.now && line.modo != CommandLine::Modo::Update &&
        line.modo != CommandLine::Modo::Help && line.modo != CommandLine::Modo::Version) {
        return invalid("--now vale apenas com --update");
    }
    // The update reads the program folder alone: the settings folder is the
    // users', and the update runs with the system's rights.
    if (line.configDir && line.modo == CommandLine::Modo::Update) {
        return invalid("--update não usa --config-dir: lê apenas a pasta do programa");
    }
    return line;
}

// The text of the --config-dir lookup is chosen at compile time, with one version for Windows and
// one for other systems.
std::string usageText() {
    return "Uso: corvexa [opções]\n"
           "Sem opções, abre o programa na bandeja do sistema.\n"
           "\n"
           "  --config-dir PASTA   lê Banco.ini e app.ini de PASTA; sem esta opção, lê-os\n"
#ifdef _WIN32
           "                       da pasta do programa quando ela tem o Banco.ini, senão de\n"
           "                       C:\\ProgramData\\Corvexa (a da instalação), se existir\n"
#else
           "                       da pasta do programa quando ela é gravável, senão (o pacote\n"
           "                       instalado) de ~/.config/Corvexa, com cópias dos da pasta\n"
           "                       do programa se faltarem\n"
#endif
           "  --print-dashboard    monta o documento do painel e o escreve na saída padrão\n"
           "  --sync-once          faz uma sincronização, como o botão, e termina\n"
           "  --full-period        com --sync-once: envia o período completo\n"
           "  --check              verifica a instalação sem enviar nada\n"
           "  --update             procura uma versão nova (uma vez por dia, das 07:00 às\n"
           "                       21:59, fora de uma sincronização) e, no Windows, a instala\n"
           "  --now                com --update: procura já, a qualquer hora\n"
           "  --version            mostra a versão do programa\n"
           "  --help               mostra esta ajuda\n"
           "\n"
           "Códigos de saída de --sync-once:\n"
           "  0  tudo o que a sincronização tinha a enviar foi aceito\n"
           "  1  o envio do painel foi recusado ou falhou, o documento não pôde ser montado,\n"
           "     ou não há conexão de rede\n"
           "  3  o envio do painel foi aceito, mas ao menos um feed falhou ou não foi tentado\n"
           "\n"
           "Códigos de saída de --update:\n"
           "  0  nada recusado: sem verificação a fazer, nenhuma versão nova, ou o instalador\n"
           "     da versão nova foi iniciado\n"
           "  1  a versão anunciada foi recusada ou a verificação falhou (veja o log)\n";
}

std::string versionText(const std::string& version) {
    // An empty version is shown as unknown rather than left blank.
    return "corvexa " + (version.empty() ? std::string("(versão desconhecida)") : version) + "\n";
}

}  // namespace corvexa::shell
