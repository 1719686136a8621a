/*
 * Builds the report tree and keeps its name lookup in step with it. A report creates its own bands
 * with a pointer back to itself, and an object added to a band or region is registered with that
 * report before the container takes ownership. The name index and the sub-report list are plain
 * pointers into this tree and own nothing. Print events read the current row through PrintContext.
 */
#include "platform/report/ReportModel.h"

namespace r14::report {

QVariant PrintContext::value(QStringView field) const {
    const db::Dataset* data = report.pipeline().dataset();
    // Row -1, no dataset or a row at or past rowCount() gives an invalid QVariant instead of a
    // read.
    if (row < 0 || !data || row >= data->rowCount()) return {};
    return data->value(row, report.pipeline().column(field));
}

QString PrintContext::text(QStringView field) const {
    const db::Dataset* data = report.pipeline().dataset();
    if (row < 0 || !data || row >= data->rowCount()) return {};
    return data->asString(row, report.pipeline().column(field));
}

void ReportObject::setBoxMm(double left, double top, double width, double height) {
    box_ = BoxUm{fromMm(left), fromMm(top), fromMm(width), fromMm(height)};
}

void ReportObject::setBoxInches(double left, double top, double width, double height) {
    box_ = BoxUm{fromInches(left), fromInches(top), fromInches(width), fromInches(height)};
}

SystemVariable::SystemVariable(QString name, Variable variable)
    : TextObject(Kind::SystemVariable, std::move(name)), variable_(PageNumber) {
    setVariable(variable);
}

// A date variable overwrites dateFormat_, so a custom format must be set after this call; the page
// variables leave it alone.
void SystemVariable::setVariable(Variable variable) {
    variable_ = variable;
    switch (variable) {
        case PrintDate: dateFormat_ = DateFormat(u"dd/mm/yyyy"); break;
        case PrintDateTime: dateFormat_ = DateFormat(u"dd/mm/yyyy hh:mm"); break;
        case PrintTime: dateFormat_ = DateFormat(u"hh:mm"); break;
        case PageNumber:
        case PageOfTotal: break;
    }
}

void Memo::setText(const QString& text) {
    QString normalised = text;
    // The pair goes first: replacing lone "\r" before it would turn "a\r\nb" into three lines, a,
    // empty and b, instead of two.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines_ = normalised.split(QLatin1Char('\n'));
}

void ObjectContainer::adopt(std::unique_ptr<ReportObject> object) {
    // Registering first means a duplicate name throws while objects_ is still unchanged, and the
    // unique_ptr frees the rejected object.
    owner_->registerObject(*object);
    objects_.push_back(std::move(object));
}

// Band names come from the member name_, which must stay declared before the bands: "ppGroup5"
// gives "ppGroup5Header".
Group::Group(Report& owner, QString name, QString breakField, int level)
    : name_(std::move(name)),
      breakField_(std::move(breakField)),
      level_(level),
      header_(owner, BandKind::GroupHeader, name_ + QStringLiteral("Header"), this),
      footer_(owner, BandKind::GroupFooter, name_ + QStringLiteral("Footer"), this) {}

SubReport::SubReport(QString name) : ReportObject(Kind::SubReport, name), report_(std::make_unique<Report>(name)) {}

SubReport::~SubReport() = default;

Report::Report(QString name)
    : name_(std::move(name)),
      title_(*this, BandKind::Title, QStringLiteral("title")),
      pageHeader_(*this, BandKind::PageHeader, QStringLiteral("pageHeader")),
      detail_(*this, BandKind::Detail, QStringLiteral("detail")),
      summary_(*this, BandKind::Summary, QStringLiteral("summary")),
      pageFooter_(*this, BandKind::PageFooter, QStringLiteral("pageFooter")) {}

Report::~Report() = default;

Band& Report::band(const QString& name) {
    for (Band* own : {&title_, &pageHeader_, &detail_, &summary_, &pageFooter_})
        if (own->name() == name) return *own;
    for (const auto& group : groups_) {
        if (group->header().name() == name) return group->header();
        if (group->footer().name() == name) return group->footer();
    }
    throw std::out_of_range("Banda '" + name.toStdString() + "' não encontrada no relatório " + name_.toStdString());
}

Group& Report::addGroup(QString name, QString breakField) {
    // The level is the count before insertion: 0 for the first group, 1 for the next. Through
    // unique_ptr, references to groups survive growth of the vector.
    groups_.push_back(std::make_unique<Group>(*this, std::move(name), std::move(breakField), static_cast<int>(groups_.size())));
    return *groups_.back();
}

Group& Report::group(const QString& name) const {
    for (const auto& group : groups_)
        if (group->name() == name) return *group;
    throw std::out_of_range("Grupo '" + name.toStdString() + "' não encontrado no relatório " + name_.toStdString());
}

void Report::registerObject(ReportObject& object) {
    if (findObject(object.name()))
        throw std::logic_error("Já existe um objeto chamado '" + object.name().toStdString() + "' no relatório " + name_.toStdString());
    objectsByName_.emplace(object.name(), &object);
    // The kind tag justifies the static_cast; findObject needs this list to search inside
    // sub-reports.
    if (object.kind() == ReportObject::Kind::SubReport) subReports_.push_back(static_cast<SubReport*>(&object));
}

ReportObject* Report::findObject(const QString& name) const {
    const auto found = objectsByName_.find(name);
    // This report's own objects win; sub-reports follow depth first, in the order they were
    // registered.
    if (found != objectsByName_.end()) return found->second;
    for (const SubReport* sub : subReports_)
        if (ReportObject* inner = sub->report().findObject(name)) return inner;
    return nullptr;
}

}  // namespace r14::report
