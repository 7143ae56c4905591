/*
 * Turns Programa into a FeedMode. For each FeedRun, the returned callable builds the feed context
 * from the run's dates, CNPJ, address and flags plus the settings' cafile. It gathers the
 * program's query, queries, log and clock as tools and calls feeds::enviarFeeds.
 */
#include "shell/sync/ProgramaFeeds.h"

#include "feeds/Feeds.h"

namespace corvexa::shell {

FeedMode feedModeOf(Programa& programa) {
    // Captures programa by reference, so the Programa must outlive the returned FeedMode.
    return [&programa](const FeedRun& run) {
        const feeds::FeedContext context{run.dataInicio,
                                         run.dataFim,
                                         run.cnpj,
                                         run.baseAddress,
                                         run.pagarReceber,
                                         run.qualidade,
                                         run.vendasApp,
                                         programa.settings().cafile,
                                         {}};
        const feeds::FeedTools tools{programa.qryAux(), programa.consultas(), programa.log(),
                                     programa.clock()};
        return feeds::enviarFeeds(context, tools, [&programa]() -> std::shared_ptr<void> {
            return programa.prazoBanco();
        });
    };
}

}  // namespace corvexa::shell
