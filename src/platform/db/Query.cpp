/*
 * Keeps the parameters in step with the SQL text and runs it on the connection. Each access to the
 * parameters compares the text with the one last parsed, so lines may change between calls.
 * Opening drops the former dataset first, which leaves the query inactive if the fetch throws.
 */
#include "platform/db/Query.h"

#include <stdexcept>

#include "platform/db/oracle/OracleDialect.h"

namespace r14::db {

void Query::syncParams() {
    const QString current = text();
    if (paramsSynced_ && current == paramsText_) return;
    ParamList fresh;
    for (const std::string& name : oracle::parameterNames(current.toStdString())) {
        const QString qname = QString::fromStdString(name);
        Param* old = nullptr;
        for (Param& p : params_)
            if (p.name().compare(qname, Qt::CaseInsensitive) == 0) old = &p;
        // A name new to the text starts with type Unknown and no value.
        fresh.push_back(old ? *old : Param(qname));
    }
    // Pointers and references to parameters obtained before the text changed end here.
    params_ = std::move(fresh);
    paramsText_ = current;
    paramsSynced_ = true;
}

ParamList& Query::params() {
    syncParams();
    return params_;
}

Param* Query::findParam(const QString& name) {
    syncParams();
    return db::findParam(params_, name);
}

Param& Query::paramByName(const QString& name) {
    Param* p = findParam(name);
    if (!p) throw std::out_of_range("Parâmetro '" + name.toStdString() + "' não encontrado");
    return *p;
}

Dataset& Query::open() {
    close();
    dataset_ = connection_->fetch(text(), params());
    return *dataset_;
}

Dataset& Query::open(const FetchProgress& progress) {
    close();
    dataset_ = connection_->fetch(text(), params(), progress);
    return *dataset_;
}

void Query::execute() {
    close();
    connection_->execute(text(), params());
}

Dataset& Query::dataset() {
    if (!dataset_) throw std::logic_error("Consulta não está aberta");
    return *dataset_;
}

}  // namespace r14::db
