#pragma once
// The screen device: a viewer that shows one page of a document at a time at a zoom, with a list
// of page thumbnails beside it. It can also generate a report itself, showing pages as they are
// made and staying usable when the generation is cancelled.

#include <QAbstractListModel>
#include <QAbstractScrollArea>
#include <QCache>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <memory>

#include "platform/report/Generator.h"
#include "platform/report/PageModel.h"
#include "platform/report/Painter.h"

class QListView;

namespace r14::report {

enum class ZoomMode { PageWidth, WholePage, Percentage };

// The scrolling area showing one page.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setPage(const Page* page);
    const Page* page() const { return page_; }
    void setZoom(ZoomMode mode, int percentage);
    // Device pixels per millimetre of paper at the current zoom.
    double scale() const;
    void setColors(QColor background, QColor paper);
    void setDeadSpace(int pixels);
    int deadSpace() const { return deadSpace_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    QSizeF paperMm() const;

    const Page* page_ = nullptr;
    PageRenderer renderer_;
    ZoomMode mode_ = ZoomMode::PageWidth;
    int percentage_ = 100;
    QColor background_;
    QColor paper_ = Qt::white;
    int deadSpace_ = 30;
};

// Small pictures of the pages, drawn when first shown.
class ThumbnailModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ThumbnailModel(QObject* parent = nullptr) : QAbstractListModel(parent), cache_(256) {}
    void setDocument(const PageDocument* document, int pages);
    void setPageCount(int pages);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    static constexpr int kWidth = 100;

private:
    const PageDocument* document_ = nullptr;
    int pages_ = 0;
    mutable QCache<int, QImage> cache_;
    mutable PageRenderer renderer_;
};

class Viewer : public QWidget {
    Q_OBJECT
public:
    explicit Viewer(QWidget* parent = nullptr);
    ~Viewer() override;

    void setDocument(std::shared_ptr<const PageDocument> document);
    const PageDocument* document() const { return document_.get(); }

    // Generates the report into a new document, showing the first page as soon as it is made and
    // keeping the window responsive. False when cancelled (cancelGeneration or the options'
    // progress callback); the pages made until then stay on show.
    bool generate(Report& report, GenerateOptions options = {});
    void cancelGeneration() { cancelRequested_ = true; }
    bool isGenerating() const { return generating_; }

    int currentPage() const { return pageCount() > 0 ? current_ + 1 : 0; }  // 1-based; 0 without pages
    int pageCount() const;

    ZoomMode zoomMode() const { return zoomMode_; }
    int zoomPercentage() const { return zoomPercentage_; }
    void setZoomMode(ZoomMode mode);
    void setZoomPercentage(int percentage);  // also selects ZoomMode::Percentage

    QString statusText() const { return status_; }
    PageView* pageView() const { return view_; }
    QListView* thumbnails() const { return thumbnails_; }
    void setThumbnailsVisible(bool visible);
    void setColors(QColor background, QColor paper) { view_->setColors(std::move(background), std::move(paper)); }

    // Prints the document, after the print dialog when asked; false when nothing was printed.
    bool print(bool showDialog = true);

public slots:
    void firstPage() { goToPage(1); }
    void priorPage() { goToPage(currentPage() - 1); }
    void nextPage() { goToPage(currentPage() + 1); }
    void lastPage() { goToPage(pageCount()); }
    // Pages outside the document go to the nearest one.
    void goToPage(int page);

signals:
    void pageChanged(int page);
    void statusChanged(const QString& status);

private:
    void showPage(int index, bool force);
    void setStatus(QString status);
    void updateStatus();

    std::shared_ptr<const PageDocument> document_;
    int available_ = 0;  // pages that may be shown (a page being generated is not yet)
    int current_ = 0;
    ZoomMode zoomMode_ = ZoomMode::PageWidth;
    int zoomPercentage_ = 100;
    bool generating_ = false;
    bool cancelRequested_ = false;
    QString status_;
    PageView* view_;
    QListView* thumbnails_;
    ThumbnailModel* thumbnailModel_;
};

}  // namespace r14::report
