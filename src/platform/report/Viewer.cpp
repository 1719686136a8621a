/*
 * Shows a page document on screen, one page at a time, beside a list of thumbnails. Viewer owns
 * the document and decides which page is current; PageView and ThumbnailModel hold bare pointers
 * into it, so both have to be redirected whenever the document is replaced. Page changes go
 * through showPage, which updates the view, the selected thumbnail and the status together. During
 * generate the event loop runs inside the progress callback, so slots of this class can be called
 * in the middle of it, with generating_ and available_ telling them what is allowed.
 */
#include "platform/report/Viewer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "platform/report/Painter.h"
#include "platform/report/PrinterDevice.h"

namespace r14::report {

// ---- PageView ----

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent), background_(palette().color(QPalette::Dark)) {
    // The vertical bar is always there so that the viewport keeps its width. In PageWidth mode the
    // scale follows that width, and a bar coming and going would change the scale that made it
    // appear.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // paintEvent fills the whole viewport itself, so a background fill by Qt would be wasted.
    viewport()->setAutoFillBackground(false);
}

void PageView::setPage(const Page* page) {
    // The page is not owned and must stay alive until another one, or null, is set.
    page_ = page;
    updateScrollBars();
    viewport()->update();
}

void PageView::setZoom(ZoomMode mode, int percentage) {
    mode_ = mode;
    percentage_ = std::clamp(percentage, 1, 1000);
    updateScrollBars();
    viewport()->update();
}

void PageView::setColors(QColor background, QColor paper) {
    background_ = std::move(background);
    paper_ = std::move(paper);
    viewport()->update();
}

void PageView::setDeadSpace(int pixels) {
    deadSpace_ = std::max(0, pixels);
    updateScrollBars();
    viewport()->update();
}

QSizeF PageView::paperMm() const {
    // Without a page the size of A4 stands in, so scale never divides by zero for lack of a page.
    if (!page_) return {210.0, 297.0};
    return {toMm(page_->width()), toMm(page_->height())};
}

double PageView::scale() const {
    const QSizeF paper = paperMm();
    // The margin is taken off both sides before fitting: a viewport 900 pixels wide with 30 of
    // dead space leaves 840, which is 4 pixels per mm on A4. The lower bound of 1 keeps the scale
    // positive in a tiny window.
    const double byWidth = std::max(1, viewport()->width() - 2 * deadSpace_) / paper.width();
    const double byHeight = std::max(1, viewport()->height() - 2 * deadSpace_) / paper.height();
    switch (mode_) {
        case ZoomMode::PageWidth: return byWidth;
        case ZoomMode::WholePage: return std::min(byWidth, byHeight);
        case ZoomMode::Percentage: return pixelsPerMm(*viewport()) * percentage_ / 100.0;
    }
    return byWidth;
}

void PageView::updateScrollBars() {
    const QSizeF paper = paperMm();
    const double s = scale();
    const int width = static_cast<int>(std::ceil(paper.width() * s)) + 2 * deadSpace_;
    const int height = static_cast<int>(std::ceil(paper.height() * s)) + 2 * deadSpace_;
    // Each range is just the part that does not fit. A4 at 4 pixels per mm is 1188 + 60 = 1248
    // high, so a viewport of 800 scrolls from 0 to 448.
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// The offsets are not needed, as paintEvent reads the bars' values and draws the page at its new
// place.
void PageView::scrollContentsBy(int, int) { viewport()->update(); }

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), background_);
    if (!page_) return;
    const double s = scale();
    const QSizeF paper = paperMm();
    const QSizeF size(paper.width() * s, paper.height() * s);
    double left = deadSpace_ - horizontalScrollBar()->value();
    // A page narrower than the viewport is centred, 600 pixels in 1000 starting at 200. Vertically
    // it stays at the top margin.
    if (size.width() + 2 * deadSpace_ < viewport()->width()) left = (viewport()->width() - size.width()) / 2.0;
    const double top = deadSpace_ - verticalScrollBar()->value();
    painter.fillRect(QRectF(QPointF(left, top), size), paper_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(left, top);
    renderer_.paint(*page_, painter, s);
}

// ---- ThumbnailModel ----

void ThumbnailModel::setDocument(const PageDocument* document, int pages) {
    beginResetModel();
    document_ = document;
    pages_ = pages;
    // Pictures are keyed by row alone, so those of the old document would otherwise appear for the
    // new one.
    cache_.clear();
    endResetModel();
}

void ThumbnailModel::setPageCount(int pages) {
    // The count only grows here. New rows are announced as an insertion, from 3 to 5 pages as rows
    // 3 and 4, which keeps the list's selection and the cached pictures; fewer pages need
    // setDocument.
    if (pages <= pages_) return;
    beginInsertRows({}, pages_, pages - 1);
    pages_ = pages;
    endInsertRows();
}

int ThumbnailModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : pages_; }

QVariant ThumbnailModel::data(const QModelIndex& index, int role) const {
    if (!document_ || !index.isValid() || index.row() >= pages_) return {};
    if (role == Qt::DisplayRole) return QString::number(index.row() + 1);
    if (role != Qt::DecorationRole) return {};
    if (const QImage* cached = cache_.object(index.row())) return *cached;
    const Page& page = document_->page(index.row());
    // The width is fixed and the height follows the paper: A4 gives 0.476 pixels per mm and a
    // picture 141 high.
    const double scale = static_cast<double>(kWidth) / toMm(page.width());
    auto image = std::make_unique<QImage>(kWidth, static_cast<int>(std::lround(toMm(page.height()) * scale)), QImage::Format_RGB32);
    image->fill(Qt::white);
    {
        // The inner block ends the painter before the image is copied and handed to the cache.
        QPainter painter(image.get());
        painter.setRenderHint(QPainter::Antialiasing);
        renderer_.paint(page, painter, scale);
        painter.setPen(Qt::gray);
        painter.drawRect(image->rect().adjusted(0, 0, -1, -1));
    }
    // The copy is taken first because the cache owns the image after insert and may delete it.
    // QImage shares its pixels, so this costs little.
    const QImage result = *image;
    cache_.insert(index.row(), image.release());
    return result;
}

// ---- Viewer ----

Viewer::Viewer(QWidget* parent)
    : QWidget(parent), view_(new PageView(this)), thumbnails_(new QListView(this)), thumbnailModel_(new ThumbnailModel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    thumbnails_->setModel(thumbnailModel_);
    thumbnails_->setViewMode(QListView::IconMode);
    thumbnails_->setFlow(QListView::TopToBottom);
    thumbnails_->setWrapping(false);
    thumbnails_->setMovement(QListView::Static);
    thumbnails_->setUniformItemSizes(true);
    thumbnails_->setIconSize(QSize(ThumbnailModel::kWidth, ThumbnailModel::kWidth * 297 / 210));
    thumbnails_->setFixedWidth(ThumbnailModel::kWidth + 40);
    thumbnails_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(thumbnails_);
    layout->addWidget(view_, 1);
    // clicked comes only from the user, so the setCurrentIndex call in showPage does not lead back
    // here.
    connect(thumbnails_, &QListView::clicked, this, [this](const QModelIndex& index) { goToPage(index.row() + 1); });
    updateStatus();
}

Viewer::~Viewer() { cancelRequested_ = true; }

int Viewer::pageCount() const { return document_ ? available_ : 0; }

void Viewer::setDocument(std::shared_ptr<const PageDocument> document) {
    document_ = std::move(document);
    available_ = document_ ? document_->pageCount() : 0;
    thumbnailModel_->setDocument(document_.get(), available_);
    current_ = 0;
    showPage(0, true);
}

bool Viewer::generate(Report& report, GenerateOptions options) {
    if (generating_) return false;
    auto document = std::make_shared<PageDocument>();
    document_ = document;
    available_ = 0;
    current_ = 0;
    thumbnailModel_->setDocument(document.get(), 0);
    view_->setPage(nullptr);
    generating_ = true;
    cancelRequested_ = false;
    setStatus(QStringLiteral("Gerando o relatório..."));

    // The caller's callbacks are moved into locals that the wrappers below refer to. This holds
    // because the generator is called and returns within this function.
    auto userProgress = std::move(options.progress);
    auto userPageFinished = std::move(options.pageFinished);
    // A refusal by the caller and a call of cancelGeneration end in the same flag. It is read
    // after the events have run, so a cancel clicked just now already stops the generator.
    options.progress = [this, &userProgress](int done, int total) {
        if (userProgress && !userProgress(done, total)) cancelRequested_ = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return !cancelRequested_;
    };
    options.pageFinished = [this, &userPageFinished](const PageDocument& doc, int index) {
        if (userPageFinished) userPageFinished(doc, index);
        available_ = index + 1;
        thumbnailModel_->setPageCount(available_);
        // Only the first page is brought up by itself; later ones leave the user on the page they
        // have turned to.
        if (index == 0) showPage(0, true);
        setStatus(QStringLiteral("Gerando o relatório... página %1").arg(index + 1));
    };

    auto finish = [this, &document] {
        // Cleared before showPage, since updateStatus does nothing while generating and the
        // progress text would stay. This also runs when the generator throws, so the viewer can be
        // used again.
        generating_ = false;
        available_ = document->pageCount();
        thumbnailModel_->setPageCount(available_);
        showPage(std::min(current_, std::max(0, available_ - 1)), true);
    };
    try {
        Generator(report).generate(*document, options);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return !document->wasCancelled();
}

void Viewer::setZoomMode(ZoomMode mode) {
    zoomMode_ = mode;
    view_->setZoom(zoomMode_, zoomPercentage_);
}

void Viewer::setZoomPercentage(int percentage) {
    zoomPercentage_ = std::clamp(percentage, 1, 1000);
    zoomMode_ = ZoomMode::Percentage;
    view_->setZoom(zoomMode_, zoomPercentage_);
}

void Viewer::setThumbnailsVisible(bool visible) { thumbnails_->setVisible(visible); }

bool Viewer::print(bool showDialog) {
    // A document still being generated is refused, as its pages are not complete.
    if (!document_ || document_->isEmpty() || generating_) return false;
    QPrinter printer(QPrinter::HighResolution);
    PrintOptions options;
    options.showDialog = showDialog;
    options.dialogParent = this;
    return printDocument(*document_, printer, options);
}

void Viewer::goToPage(int page) {
    // Also needed by the clamp below, whose bounds would be 1 and 0 without pages.
    if (pageCount() == 0) return;
    showPage(std::clamp(page, 1, pageCount()) - 1, false);
}

void Viewer::showPage(int index, bool force) {
    const int count = pageCount();
    if (count == 0) {
        view_->setPage(nullptr);
        updateStatus();
        return;
    }
    index = std::clamp(index, 0, count - 1);
    // A new document starts with current_ already at 0, so its first page would count as unchanged
    // without force.
    const bool changed = index != current_ || force;
    current_ = index;
    view_->setPage(&document_->page(index));
    if (changed) {
        view_->verticalScrollBar()->setValue(0);
        // The row must already be in the model, which is why setPageCount or setDocument comes
        // before showPage.
        const QModelIndex item = thumbnailModel_->index(index);
        if (item.isValid()) thumbnails_->setCurrentIndex(item);
        updateStatus();
        emit pageChanged(currentPage());
    }
}

void Viewer::updateStatus() {
    if (generating_) return;
    if (pageCount() == 0) {
        setStatus(QString());
        return;
    }
    QString text = QStringLiteral("Página %1 de %2").arg(currentPage()).arg(pageCount());
    if (document_ && document_->wasCancelled()) text += QStringLiteral(" (geração interrompida)");
    setStatus(text);
}

void Viewer::setStatus(QString status) {
    if (status == status_) return;
    status_ = std::move(status);
    emit statusChanged(status_);
}

}  // namespace r14::report
