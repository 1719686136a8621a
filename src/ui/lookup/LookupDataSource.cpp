/*
 * Runs the lookup's statement through a short-lived query and keeps only the resulting rows,
 * passing each change of them to the `changed` callback.
 */
#include "ui/lookup/LookupDataSource.h"

#include "platform/db/Backend.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "ui/lookup/SearchCondition.h"

namespace r14::ui::lookup {

db::Dataset& LookupDataSource::open() {
    close();
    if (!connection_) throw db::DatabaseError("Conexão com o banco de dados não informada");
    db::Query query(*connection_);
    query.setSql(lines_);
    if (db::Param* search = query.findParam(kSearchParam)) {
        if (searchValue_.isEmpty()) search->clear();
        else search->setAsString(searchValue_);
    }
    query.open();
    dataset_ = query.takeDataset();
    dataset_->first();
    if (changed) changed(dataset_.get());
    return *dataset_;
}

void LookupDataSource::close() {
    if (!dataset_) return;
    // The old rows still exist during this call, so a listener can drop its pointers before they
    // are destroyed.
    if (changed) changed(nullptr);
    dataset_.reset();
}

}  // namespace r14::ui::lookup
