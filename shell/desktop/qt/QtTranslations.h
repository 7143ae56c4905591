#pragma once

#include <QTranslator>

namespace corvexa::shell {

// Qt's own texts (dialog buttons, context menus) in Brazilian Portuguese,
// like the rest of the program. Without Qt's translations installed they
// stay in English; false then.
bool instalarTraducoesQt(QTranslator& traducao);

}  // namespace corvexa::shell
