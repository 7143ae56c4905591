/*
 * Builds the feed mode of a sync run. Each call copies the run into a feed context and creates a
 * paused database deadline. The deadline counts only inside "work" guards, which the feeds receive
 * through their tools.
 */
#include "sync/ProgramaFeeds.h"

#include "feeds/Feeds.h"
#include "metrics/Consultas.h"

namespace corvexa::sync {

FeedMode feedModeOf(Programa& programa) {
    return [&programa](const FeedRun& run) {
        const feeds::FeedContext context{run.from,
                                         run.to,
                                         run.cnpj,
                                         run.baseAddress,
                                         run.payablesAndReceivables,
                                         run.quality,
                                         run.appSales,
                                         programa.settings().cafile,
                                         {}};
        // One deadline for all of the run's database work: it counts while
        // a feed reads the database and stands still while the feed posts.
        const auto prazo = programa.prazoBanco(db::RunDeadline::Start::Paused);
        // Each guard resumes the deadline; the deleter of a shared_ptr runs even for a null
        // pointer, so destroying the last copy pauses it again.
        const auto trabalho = [&prazo]() -> std::shared_ptr<void> {
            prazo->resume();
            return std::shared_ptr<void>(nullptr, [&prazo](void*) { prazo->pause(); });
        };
        {
            const auto guard = trabalho();
            // Checked under a guard, since it may touch the database.
            programa.conexao().dropIfGone();
        }
        metrics::Consultas consultas(programa.conexao(), programa.clock(), run.metricOptions);
        const feeds::FeedTools tools{programa.qryAux(), consultas, programa.log(), programa.clock(),
                                     trabalho};
        return feeds::runFeeds(context, tools);
    };
}

}  // namespace corvexa::sync
