#pragma once
// Shared ground of the lookup dialog tests: a small plant database with product families
// (accented names, an inactive family, a family without a name), an open connection on it, the
// messages the dialogs show, and a few ways to drive a window with the keyboard and the mouse.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMetaObject>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>

#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"
#include "support/QtApplication.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace r14::test::lookup {

// Códigos are ten times the row's position, so that a ROWID and a Código never agree.
inline constexpr const char* kFamilies = R"(
    CREATE TABLE FAMILIA ("Código" NUMBER(6), "Descrição" VARCHAR2(40), ATIVO NUMBER(1), PESO NUMBER(10,2));
    INSERT INTO FAMILIA VALUES (10, 'Traseiro Bovino', 1, 61.25);
    INSERT INTO FAMILIA VALUES (20, 'Dianteiro Bovino', 1, 48.5);
    INSERT INTO FAMILIA VALUES (30, 'Miúdos', 1, 12);
    INSERT INTO FAMILIA VALUES (40, 'Ponta de Agulha', 1, 20);
    INSERT INTO FAMILIA VALUES (50, 'Cupim', 0, 8);
    INSERT INTO FAMILIA VALUES (60, 'Ação Especial', 1, 5);
    INSERT INTO FAMILIA VALUES (70, 'Fraldinha 50%', 1, 7);
    INSERT INTO FAMILIA VALUES (80, 'Osso_buco', 1, 9);
    INSERT INTO FAMILIA VALUES (90, NULL, 1, 1);
)";

// Families with a name, and the active ones among them.
inline constexpr int kNamedFamilies = 8;
inline constexpr int kActiveNamedFamilies = 7;

class LookupTest : public ::testing::Test {
protected:
    LookupTest() {
        application();
        path_ = dir_.path(QStringLiteral("lookup.db"));
        writeSqliteFile(path_.toStdString(), kFamilies);
        connection_.params().database = path_;
        connection_.open();
        previousSink_ = ui::setMessageSink(
            [this](ui::MessageKind kind, const QString& text) { messages.push_back({kind, text}); });
    }
    ~LookupTest() override { ui::setMessageSink(std::move(previousSink_)); }

    // Shows a window and makes it the active one, so that its shortcuts answer.
    static void showActive(QWidget& window) {
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Runs `steps` once a modal call has shown its window (the window made active first).
    static void whenShown(QWidget& window, std::function<void()> steps) {
        QMetaObject::invokeMethod(
            &window,
            [&window, steps = std::move(steps)] {
                if (!window.isVisible()) return;  // that call never showed its window
                QApplication::setActiveWindow(&window);
                steps();
                if (window.isVisible()) {
                    ADD_FAILURE() << "the window is still open";
                    window.close();
                }
            },
            Qt::QueuedConnection);
    }

    // Until the returned guard goes, fails and closes the window if a modal call leaves it open
    // once the events queued while it was showing have run.
    [[nodiscard]] static std::shared_ptr<bool> expectClosedAtOnce(QWidget& window) {
        auto armed = std::make_shared<bool>(true);
        std::weak_ptr<bool> watch = armed;
        QMetaObject::invokeMethod(
            &window,
            [&window, watch] {
                QMetaObject::invokeMethod(
                    &window,
                    [&window, watch] {
                        const auto stillArmed = watch.lock();
                        if (!stillArmed || !*stillArmed || !window.isVisible()) return;
                        ADD_FAILURE() << "the window stayed open";
                        window.close();
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        return armed;
    }

    // Types a text key by key, accented letters included.
    static void typeText(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) QTest::keyClick(widget, c.toLatin1());
            else QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    static void clickTitle(QTableView* grid, int column) {
        QHeaderView* titles = grid->horizontalHeader();
        const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
    }

    static void doubleClickCell(QTableView* grid, int row, int column) {
        // What the system sends for a double click: press, release, double click, release.
        const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    }

    TempDir dir_;
    QString path_;
    db::Connection connection_;
    std::vector<std::pair<ui::MessageKind, QString>> messages;

private:
    ui::MessageSink previousSink_;
};

template <class T>
T* child(const QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no " << name;
    return found;
}

}  // namespace r14::test::lookup
