#pragma once
// The base window of the module: fixed size, centred, a white toolbar strip at the top, and the
// Enter key moving to the next field as Tab does (in a data grid: to the next column).

#include <QDialog>

class QFrame;
class QHBoxLayout;
class QVBoxLayout;

namespace r14::db { class Dataset; }

namespace r14::ui {

enum ProviderFlag { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };

class TCF_Global_Form7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget* owner = nullptr);
    ~TCF_Global_Form7() override;

    // Provider flags of dataset fields (kept for windows that hand rows back to a provider).
    static void SetFlagField(db::Dataset& DataSet, const QStringList& Field, int Flags);
    static void SetFlagKey(db::Dataset& DataSet, const QStringList& Keys);

protected:
    // Key preview: sees every key pressed in the window before the focused control does.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Returns true when the key was swallowed.
    virtual bool FormKeyPress(QKeyEvent* event);

    // The client area below the toolbar strip, and the toolbar's button row.
    QWidget* clientArea() const { return clientArea_; }
    QHBoxLayout* toolBarLayout() const { return toolBarLayout_; }
    // Fixes the client area's size (the toolbar strip included), as the window definition does.
    void setClientSize(int width, int height);

private:
    QWidget* clientArea_ = nullptr;
    QHBoxLayout* toolBarLayout_ = nullptr;
};

}  // namespace r14::ui
