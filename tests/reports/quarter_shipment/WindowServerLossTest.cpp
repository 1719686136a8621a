// The report window when the database server goes away between two statements or under a fetch:
// a message that says what happened and what to do, no crash, the window usable, and the next
// run working once the server is back (the connection is made again, with its after-connect step).

#include <QDateEdit>
#include <QDateTimeEdit>

#include "WindowFixture.h"
#include "platform/db/Backend.h"

namespace r14::test::window {
namespace {

using ui::MessageKind;

// Stands between the connection and its real backend, as a server that can be stopped.
struct Server {
    bool up = true;
    bool dieUnderNextFetch = false;
    int connects = 0;
};

class ServerBackend final : public db::Backend {
public:
    explicit ServerBackend(std::shared_ptr<Server> server) : server_(std::move(server)) {}

    void connect(const db::ConnectionParams& params) override {
        if (!server_->up) throw db::DatabaseError("could not connect to server: Connection refused");
        db::ConnectionParams direct = params;
        direct.backendFactory = nullptr;
        inner_ = db::makeBackend(direct);
        inner_->connect(direct);
        ++server_->connects;
    }
    void disconnect() override {
        if (inner_) inner_->disconnect();
    }
    bool connected() const override { return inner_ && inner_->connected() && !lost_; }
    bool connectionLost() const override { return lost_; }
    void setFetchProgress(db::FetchProgress progress) override { inner_->setFetchProgress(std::move(progress)); }

    std::unique_ptr<db::Dataset> fetch(const QString& sql, const db::ParamList& params) override {
        goneAway();
        auto rows = inner_->fetch(sql, params);
        if (server_->dieUnderNextFetch) {
            // The rows so far came; the rest never will.
            server_->dieUnderNextFetch = false;
            server_->up = false;
            goneAway();
        }
        return rows;
    }
    void execute(const QString& sql, const db::ParamList& params) override {
        goneAway();
        inner_->execute(sql, params);
    }

private:
    void goneAway() {
        if (server_->up) return;
        lost_ = true;
        throw db::ConnectionLost("server closed the connection unexpectedly");
    }

    std::shared_ptr<Server> server_;
    std::unique_ptr<db::Backend> inner_;
    bool lost_ = false;
};

class ServerLoss : public WindowTest {
protected:
    ServerLoss() {
        window.cxDateEditDataAbate->setDate(QDate(2026, 12, 1));
        window.cxDateEditDataAbateFinal->setDate(QDate(2026, 12, 1));
        window.cxDtCarregamentoInicial->setDateTime(QDate(2026, 12, 2).startOfDay());
        window.cxDtCarregamentoFinal->setDateTime(QDateTime(QDate(2026, 12, 2), QTime(23, 59, 59)));
        db::Connection& connection = plantConnection();
        connection.close();
        connection.params().backendFactory = [server = server](const db::ConnectionParams&) {
            return std::make_unique<ServerBackend>(server);
        };
        connection.open();
    }
    ~ServerLoss() override {
        plantConnection().close();
        plantConnection().params().backendFactory = nullptr;
        plantConnection().open();
    }

    int rowsOfARun() {
        messages.clear();
        QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
        EXPECT_FALSE(window.commandRunning());
        return window.cds_Relatorio ? window.cds_Relatorio->rowCount() : -1;
    }

    std::shared_ptr<Server> server = std::make_shared<Server>();
    TempDir pdfDir;
    PdfPrinter printer{pdfDir.path("r14.pdf")};
};

::testing::AssertionResult isErrorSaying(const Message& message, const char* words) {
    if (message.first == MessageKind::Error && message.second.contains(QString::fromUtf8(words)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "message: " << message.second.toStdString();
}

TEST_F(ServerLoss, BetweenTwoRunsTheMessageSaysWhatToDoAndTheNextRunAfterTheServerIsBackWorks) {
    ASSERT_EQ(rowsOfARun(), 3);
    server->up = false;
    rowsOfARun();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(isErrorSaying(messages[0], "A conexão com o banco de dados foi perdida"));
    EXPECT_TRUE(isErrorSaying(messages[0], "tente de novo quando o servidor estiver no ar"));

    // Still down: the window tries to connect again and says it could not.
    rowsOfARun();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(isErrorSaying(messages[0], "Não foi possível refazer a conexão com o banco de dados"));

    server->up = true;
    EXPECT_EQ(rowsOfARun(), 3);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(server->connects, 2);
    // The session was prepared again: the working company is the default one.
    EXPECT_EQ(session::BuscaValor(plantConnection(), "DUAL", "TORVA.PKG_TORVA.GET_EMPRESA", "1", "", 1).toString(), "1");
}

TEST_F(ServerLoss, UnderTheReportFetchNothingIsPrintedAndTheNextRunWorks) {
    server->dieUnderNextFetch = true;
    rowsOfARun();
    EXPECT_EQ(printer.printers, 0);
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(isErrorSaying(messages.back(), "A conexão com o banco de dados foi perdida"));
    EXPECT_FALSE(window.commandRunning());
    server->up = true;
    EXPECT_EQ(rowsOfARun(), 3);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(printer.printers, 1);
}

}  // namespace
}  // namespace r14::test::window
