// The stand-in RestClient against servers in this process on 127.0.0.1: what
// goes on the wire, how replies and broken replies come back, the connection
// it keeps, its settings and its log.

#include <morva/Log4Qt.h>
#include <morva/RestClient.h>

#include "support/ConfigScope.h"
#include "support/FaultServer.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/RawServer.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

#include <chrono>
#include <future>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using vesk::test::closedPort;
using vesk::test::ConfigScope;
using vesk::test::FaultServer;
using vesk::test::LogCapture;
using vesk::test::LoopbackServer;
using vesk::test::RawServer;
using vesk::test::RecordedRequest;
using Failure = http::Response::Failure;
using Clock = std::chrono::steady_clock;

// The generous bound within which a client with a 300 ms timeout must give up.
constexpr auto timeoutBound = std::chrono::seconds(1);

RestClient::Settings settingsWithTimeout(int timeoutMs) {
    RestClient::Settings settings;
    settings.timeoutMs = timeoutMs;
    settings.connectTimeoutMs = 2000;
    return settings;
}

RestClient::Settings testSettings() {
    return settingsWithTimeout(5000);
}

http::Request makeRequest(const QByteArray& method, const QString& url,
                          const QByteArray& body = QByteArray()) {
    http::Request request;
    request.method = method;
    request.url = QUrl(url);
    request.body = body;
    return request;
}

http::Response exchange(RestClient& client, const http::Request& request) {
    client.send(request);
    return client.response();
}

// The values of a recorded request's header, whatever the case of its name.
std::vector<std::string> headerValues(const RecordedRequest& request, const std::string& name) {
    std::vector<std::string> values;
    for (const auto& [key, value] : request.headers) {
        if (QByteArray::fromStdString(key).compare(QByteArray::fromStdString(name),
                                                   Qt::CaseInsensitive) == 0)
            values.push_back(value);
    }
    return values;
}

std::string text(const QByteArray& bytes) {
    return bytes.toStdString();
}
std::string text(const QString& string) {
    return string.toStdString();
}

// ---------------------------------------------------------------------------
// What goes on the wire

TEST(RestClientTest, PostSendsMethodBodyAndJsonContentTypeAsGiven) {
    LoopbackServer server;
    server.replyToAll(200, R"({"ok":true})");
    RestClient client(testSettings());
    const QByteArray body = R"({"amount":5,"text":"caf\u00e9 \u20ac"})";

    const http::Response response = exchange(client, makeRequest("POST", server.url("/pay"), body));

    ASSERT_EQ(response.failure, Failure::None) << text(response.error.text());
    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/pay");
    EXPECT_EQ(requests[0].body, text(body));
    EXPECT_EQ(headerValues(requests[0], "Content-Type"),
              std::vector<std::string>{"application/json"});
}

TEST(RestClientTest, PostBodyWithZeroBytesArrivesWhole) {
    LoopbackServer server;
    server.replyToAll(200, "{}");
    RestClient client(testSettings());
    const QByteArray body("a\0b\0\0c", 6);

    exchange(client, makeRequest("POST", server.url("/raw"), body));

    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, std::string("a\0b\0\0c", 6));
}

TEST(RestClientTest, GetSendsNoBodyAndNoContentType) {
    LoopbackServer server;
    server.replyToAll(200, R"({"items":[]})");
    RestClient client(testSettings());

    const http::Response response = exchange(client, makeRequest("GET", server.url("/items?x=1")));

    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, R"({"items":[]})");
    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/items");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_TRUE(headerValues(requests[0], "Content-Type").empty());
}

TEST(RestClientTest, PostWithoutBodySendsNoContentType) {
    LoopbackServer server;
    server.replyToAll(200, "{}");
    RestClient client(testSettings());

    exchange(client, makeRequest("POST", server.url("/ping")));

    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_TRUE(headerValues(requests[0], "Content-Type").empty());
    EXPECT_EQ(headerValues(requests[0], "Content-Length"), std::vector<std::string>{"0"});
}

TEST(RestClientTest, OtherMethodsAreSentAsGiven) {
    LoopbackServer server;
    server.replyToAll(200, "{}");
    RestClient client(testSettings());

    exchange(client, makeRequest("PUT", server.url("/item/1"), R"({"n":1})"));
    exchange(client, makeRequest("DELETE", server.url("/item/1")));

    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].body, R"({"n":1})");
    EXPECT_EQ(headerValues(requests[0], "Content-Type"),
              std::vector<std::string>{"application/json"});
    EXPECT_EQ(requests[1].method, "DELETE");
    EXPECT_EQ(requests[1].body, "");
}

TEST(RestClientTest, RequestHeadersAreSentAndAGivenContentTypeIsKept) {
    LoopbackServer server;
    server.replyToAll(200, "{}");
    RestClient client(testSettings());
    http::Request request = makeRequest("POST", server.url("/note"), "plain words");
    request.headers.insert("content-type", "text/plain; charset=utf-8");
    request.headers.insert("X-Till", "till-7");

    exchange(client, request);

    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(headerValues(requests[0], "Content-Type"),
              std::vector<std::string>{"text/plain; charset=utf-8"});
    EXPECT_EQ(headerValues(requests[0], "X-Till"), std::vector<std::string>{"till-7"});
}

TEST(RestClientTest, LargeBodyIsSentWithoutWaitingForContinue) {
    LoopbackServer server;
    server.replyToAll(200, "{}");
    RestClient client(testSettings());
    const QByteArray body = "[" + QByteArray(2 * 1024 * 1024, '1') + "]";

    const http::Response response =
        exchange(client, makeRequest("POST", server.url("/bulk"), body));

    EXPECT_EQ(response.statusCode, 200);
    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(headerValues(requests[0], "Expect").empty());
    EXPECT_EQ(requests[0].body.size(), std::size_t(body.size()));
}

TEST(RestClientTest, OneRequestsHeadersAndMethodDoNotCarryIntoTheNext) {
    LoopbackServer server;
    server.replyToAll(200, "{}");
    RestClient client(testSettings());
    http::Request first = makeRequest("POST", server.url("/first"), R"({"a":1})");
    first.headers.insert("X-Only-First", "yes");

    exchange(client, first);
    exchange(client, makeRequest("GET", server.url("/second")));

    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(headerValues(requests[0], "X-Only-First"), std::vector<std::string>{"yes"});
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].body, "");
    EXPECT_TRUE(headerValues(requests[1], "X-Only-First").empty());
    EXPECT_TRUE(headerValues(requests[1], "Content-Type").empty());
}

TEST(RestClientTest, PartsAreSentAsMultipartFormData) {
    LoopbackServer server;
    server.onPost("/upload", [](const httplib::Request& request, httplib::Response& response) {
        std::string seen;
        for (const auto& [key, file] : request.files)
            seen += file.name + "|" + file.filename + "|" + file.content_type + "|" + file.content +
                    ";";
        response.set_content(seen, "text/plain");
    });
    RestClient client(testSettings());
    http::Request request = makeRequest("POST", server.url("/upload"));
    http::Part meta;
    meta.name = "meta";
    meta.contentType = "application/json";
    meta.body = R"({"id":7})";
    http::Part file;
    file.name = "receipt";
    file.fileName = QStringLiteral("receipt.txt");
    file.contentType = "text/plain";
    file.body = "line one\nline two";
    request.parts = {meta, file};

    const http::Response response = exchange(client, request);

    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, "meta||application/json|{\"id\":7};"
                             "receipt|receipt.txt|text/plain|line one\nline two;");
    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<std::string> contentType = headerValues(requests[0], "Content-Type");
    ASSERT_EQ(contentType.size(), 1u);
    EXPECT_EQ(contentType[0].rfind("multipart/form-data; boundary=", 0), 0u);
}

// ---------------------------------------------------------------------------
// Replies

struct StatusRow {
    const char* name;
    int status;
    std::string body;
};

// Rows are shown by name in test output.
void PrintTo(const StatusRow& row, std::ostream* out) {
    *out << row.name;
}

class RestClientStatusTest : public testing::TestWithParam<StatusRow> {};

TEST_P(RestClientStatusTest, AnyHttpStatusArrivesWithItsBodyAndIsNoFailure) {
    const StatusRow& row = GetParam();
    LoopbackServer server;
    server.replyToAll(row.status, row.body);
    RestClient client(testSettings());

    const http::Response response =
        exchange(client, makeRequest("POST", server.url("/call"), R"({"q":1})"));

    EXPECT_EQ(response.statusCode, row.status);
    EXPECT_EQ(text(response.body), row.body);
    EXPECT_EQ(response.failure, Failure::None);
    EXPECT_FALSE(response.isNetworkError());
    EXPECT_FALSE(response.isContentNetworkError());
    EXPECT_TRUE(response.error.text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, RestClientStatusTest,
    testing::Values(StatusRow{"Ok", 200, R"({"ok":true})"},
                    StatusRow{"Created", 201, R"({"id":42})"}, StatusRow{"NoContent", 204, ""},
                    StatusRow{"BadRequest", 400, R"({"code":3,"userMsg":"Wrong card"})"},
                    StatusRow{"NotFound", 404, R"({"code":404,"userMsg":"No such thing"})"},
                    StatusRow{"ServerError", 500, R"({"code":1,"userMsg":"Try later"})"}),
    [](const testing::TestParamInfo<StatusRow>& info) { return std::string(info.param.name); });

TEST(RestClientTest, ReplyHeadersHaveLowerCaseNamesAndRepeatsJoined) {
    LoopbackServer server;
    server.onPost("/h", [](const httplib::Request&, httplib::Response& response) {
        response.headers.emplace("X-Mixed-Case", "Value");
        response.headers.emplace("X-Repeat", "a");
        response.headers.emplace("X-Repeat", "b");
        response.set_content("{}", "application/json");
    });
    RestClient client(testSettings());

    const http::Response response = exchange(client, makeRequest("POST", server.url("/h"), "{}"));

    EXPECT_EQ(response.headers.value("x-mixed-case"), "Value");
    EXPECT_EQ(response.headers.value("x-repeat"), "a, b");
    EXPECT_EQ(response.headers.value("content-type"), "application/json");
    EXPECT_FALSE(response.headers.contains("X-Mixed-Case"));
}

TEST(RestClientTest, RedirectIsReturnedNotFollowed) {
    LoopbackServer server;
    const QString elsewhere = server.url("/elsewhere");
    server.onPost("/moved", [elsewhere](const httplib::Request&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", elsewhere.toStdString());
        response.set_content(R"({"moved":true})", "application/json");
    });
    RestClient client(testSettings());

    const http::Response response =
        exchange(client, makeRequest("POST", server.url("/moved"), "{}"));

    EXPECT_EQ(response.statusCode, 302);
    EXPECT_EQ(response.body, R"({"moved":true})");
    EXPECT_EQ(response.headers.value("location"), elsewhere.toUtf8());
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(RestClientTest, CompressedReplyIsDecoded) {
    const QByteArray json = R"({"ok":true,"items":[1,2,3]})";
    const QByteArray deflated = qCompress(json).mid(4); // a zlib stream without Qt's size prefix
    RawServer server("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                     "Content-Encoding: deflate\r\nContent-Length: " +
                         std::to_string(deflated.size()) + "\r\n\r\n" + deflated.toStdString(),
                     RawServer::Then::Close);
    RestClient client(testSettings());

    const http::Response response = exchange(client, makeRequest("POST", server.url("/z"), "{}"));

    EXPECT_EQ(response.failure, Failure::None) << text(response.error.text());
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, json);
}

TEST(RestClientTest, ResponseBeforeAnySendIsEmpty) {
    RestClient client(testSettings());

    const http::Response response = client.response();

    EXPECT_EQ(response.statusCode, 0);
    EXPECT_EQ(response.failure, Failure::None);
    EXPECT_TRUE(response.body.isEmpty());
}

// ---------------------------------------------------------------------------
// Failures

void expectFailure(const http::Response& response, Failure failure, const QString& errorStart) {
    EXPECT_EQ(response.failure, failure);
    EXPECT_EQ(response.statusCode, 0);
    EXPECT_TRUE(response.body.isEmpty());
    // No reply headers; only the transport's report, under names no header has.
    for (const QByteArray& name : response.headers.keys())
        EXPECT_TRUE(name.startsWith(':')) << name.toStdString();
    EXPECT_TRUE(response.headers.contains(":failure"));
    EXPECT_TRUE(response.error.text().startsWith(errorStart))
        << text(response.error.text()) << "\ndoes not start with\n"
        << text(errorStart);
}

TEST(RestClientTest, RefusedConnectionIsNetworkFailure) {
    const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort());
    RestClient client(testSettings());

    const http::Response response = exchange(client, makeRequest("POST", url, "{}"));

    EXPECT_TRUE(response.isNetworkError());
    expectFailure(response, Failure::Network,
                  QStringLiteral("Connection refused by %1; nothing was sent").arg(url));
    EXPECT_EQ(response.headers.value(":failure"), "refused");
    EXPECT_EQ(response.headers.value(":request-sent"), "no");
}

TEST(RestClientTest, UnsupportedSchemeIsNetworkFailure) {
    RestClient client(testSettings());

    const http::Response response =
        exchange(client, makeRequest("POST", QStringLiteral("ftp://127.0.0.1:1/x"), "{}"));

    expectFailure(response, Failure::Network,
                  QStringLiteral("No connection to ftp://127.0.0.1:1/x: "));
    // libcurl's detail follows in brackets, without repeating the summary.
    EXPECT_EQ(response.error.text().count(QStringLiteral("Unsupported protocol")), 1)
        << response.error.text().toStdString();
    EXPECT_TRUE(response.error.text().endsWith(QStringLiteral("; nothing was sent")));
}

TEST(RestClientTest, ServerClosingBeforeAnsweringIsNetworkFailure) {
    RawServer server("", RawServer::Then::Close);
    RestClient client(testSettings());

    const http::Response response = exchange(client, makeRequest("POST", server.url("/x"), "{}"));

    expectFailure(
        response, Failure::Network,
        QStringLiteral("The connection to %1 was lost before the reply: ").arg(server.url("/x")));
    EXPECT_TRUE(response.error.text().endsWith(
        QStringLiteral("; the request was sent, so the server may have received it")));
    EXPECT_EQ(response.headers.value(":failure"), "connection-lost");
    EXPECT_EQ(response.headers.value(":connection-end"), "closed");
    EXPECT_EQ(server.connections(), 1);
}

TEST(RestClientTest, ServerResettingBeforeAnsweringIsConnectionLostByReset) {
    FaultServer server([](const FaultServer::Request&) {
        FaultServer::Answer answer;
        answer.then = FaultServer::Answer::Then::Reset;
        return answer;
    });
    RestClient client(testSettings());

    const auto started = Clock::now();
    const http::Response response = exchange(client, makeRequest("POST", server.url("/x"), "{}"));

    expectFailure(
        response, Failure::Network,
        QStringLiteral("The connection to %1 was lost before the reply: ").arg(server.url("/x")));
    EXPECT_EQ(response.headers.value(":failure"), "connection-lost");
    EXPECT_EQ(response.headers.value(":connection-end"), "reset");
    EXPECT_EQ(response.headers.value(":request-sent"), "yes");
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
}

TEST(RestClientTest, BodyCutShortByClosedConnectionIsContentFailure) {
    RawServer server("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                     "Content-Length: 1000\r\n\r\n{\"ok\":tru",
                     RawServer::Then::Close);
    RestClient client(testSettings());

    const http::Response response = exchange(client, makeRequest("POST", server.url("/x"), "{}"));

    EXPECT_TRUE(response.isContentNetworkError());
    expectFailure(response, Failure::Content,
                  QStringLiteral("Incomplete reply from %1: ").arg(server.url("/x")));
}

TEST(RestClientTest, SilentServerTimesOutAsNetworkFailureWithinTheTimeout) {
    RawServer server("", RawServer::Then::Stall);
    RestClient client(settingsWithTimeout(300));

    const auto started = Clock::now();
    client.send(makeRequest("POST", server.url("/x"), "{}"));
    const auto elapsed = Clock::now() - started;

    expectFailure(client.response(), Failure::Network,
                  QStringLiteral("No reply from %1 within 300 ms; the request was sent, so the "
                                 "server may have received it")
                      .arg(server.url("/x")));
    EXPECT_LT(elapsed, timeoutBound);
}

TEST(RestClientTest, HandlerTooSlowToAnswerTimesOutAsNetworkFailureWithinTheTimeout) {
    LoopbackServer server;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    server.onPost("/slow", [released](const httplib::Request&, httplib::Response& response) {
        released.wait_for(std::chrono::seconds(5)); // until the test is over
        response.set_content("{}", "application/json");
    });
    RestClient client(settingsWithTimeout(300));

    const auto started = Clock::now();
    client.send(makeRequest("POST", server.url("/slow"), "{}"));
    const auto elapsed = Clock::now() - started;
    release.set_value();

    expectFailure(client.response(), Failure::Network,
                  QStringLiteral("No reply from %1 within 300 ms").arg(server.url("/slow")));
    EXPECT_LT(elapsed, timeoutBound);
}

TEST(RestClientTest, StallInTheMiddleOfTheBodyTimesOutAsContentFailureWithinTheTimeout) {
    RawServer server("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                     "Content-Length: 1000\r\n\r\n{\"ok\":tru",
                     RawServer::Then::Stall);
    RestClient client(settingsWithTimeout(300));

    const auto started = Clock::now();
    client.send(makeRequest("POST", server.url("/x"), "{}"));
    const auto elapsed = Clock::now() - started;

    expectFailure(client.response(), Failure::Content,
                  QStringLiteral("Incomplete reply from %1: it did not arrive whole within 300 ms")
                      .arg(server.url("/x")));
    EXPECT_LT(elapsed, timeoutBound);
}

// Broken replies, each told apart by whether the final header block had
// arrived whole.
struct BrokenReplyRow {
    const char* name;
    std::string reply;
    RawServer::Then then;
    Failure failure;
    const char* messageStart; // %1 the URL
    const char* kind;         // the transport's report of it
};

// Rows are shown by name in test output.
void PrintTo(const BrokenReplyRow& row, std::ostream* out) {
    *out << row.name;
}

class RestClientBrokenReplyTest : public testing::TestWithParam<BrokenReplyRow> {};

TEST_P(RestClientBrokenReplyTest, IsReportedAsItsKindOfFailure) {
    const BrokenReplyRow& row = GetParam();
    RawServer server(row.reply, row.then);
    RestClient client(settingsWithTimeout(300));
    const QString url = server.url("/broken");

    const auto started = Clock::now();
    client.send(makeRequest("POST", url, "{}"));
    const auto elapsed = Clock::now() - started;

    const http::Response response = client.response();
    expectFailure(response, row.failure, QString::fromUtf8(row.messageStart).arg(url));
    EXPECT_EQ(response.headers.value(":failure"), row.kind);
    EXPECT_EQ(response.headers.value(":request-sent"), "yes");
    EXPECT_TRUE(response.error.text().endsWith(
        QStringLiteral("; the request was sent, so the server may have received it")))
        << text(response.error.text());
    EXPECT_LT(elapsed, timeoutBound);
}

const std::string headOf1000 = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                               "Content-Length: 1000\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    Replies, RestClientBrokenReplyTest,
    testing::Values(
        BrokenReplyRow{"ClosedBeforeAnything", "", RawServer::Then::Close, Failure::Network,
                       "The connection to %1 was lost before the reply: ", "connection-lost"},
        BrokenReplyRow{"SilentBeforeAnything", "", RawServer::Then::Stall, Failure::Network,
                       "No reply from %1 within 300 ms", "no-reply"},
        BrokenReplyRow{"ClosedAfterStatusLine", "HTTP/1.1 200 OK\r\n", RawServer::Then::Close,
                       Failure::Network,
                       "Incomplete reply from %1: the connection broke off in its headers",
                       "reply-cut"},
        BrokenReplyRow{"ClosedInsideHeaders", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n",
                       RawServer::Then::Close, Failure::Network,
                       "Incomplete reply from %1: the connection broke off in its headers",
                       "reply-cut"},
        BrokenReplyRow{"SilentInsideHeaders", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n",
                       RawServer::Then::Stall, Failure::Network,
                       "Incomplete reply from %1: its headers did not arrive whole within 300 ms",
                       "reply-cut"},
        BrokenReplyRow{"ClosedAfterInterimReply", "HTTP/1.1 100 Continue\r\n\r\n",
                       RawServer::Then::Close, Failure::Network,
                       "Incomplete reply from %1: the connection broke off in its headers",
                       "reply-cut"},
        BrokenReplyRow{"NotHttp", "this is not http\r\n\r\n", RawServer::Then::Close,
                       Failure::Network, "Malformed reply from %1: ", "reply-undecodable"},
        BrokenReplyRow{"ClosedMidBody", headOf1000 + "0123456789", RawServer::Then::Close,
                       Failure::Content,
                       "Incomplete reply from %1: the connection broke off before the reply was "
                       "complete",
                       "reply-cut"},
        BrokenReplyRow{
            "SilentMidBody", headOf1000 + "0123456789", RawServer::Then::Stall, Failure::Content,
            "Incomplete reply from %1: it did not arrive whole within 300 ms", "reply-cut"},
        BrokenReplyRow{"ClosedRightAfterHeaders", headOf1000, RawServer::Then::Close,
                       Failure::Content, "Incomplete reply from %1: the connection broke off",
                       "reply-cut"},
        BrokenReplyRow{"ClosedMidBodyAfterInterimReply",
                       "HTTP/1.1 100 Continue\r\n\r\n" + headOf1000 + "0123456789",
                       RawServer::Then::Close, Failure::Content,
                       "Incomplete reply from %1: the connection broke off", "reply-cut"},
        BrokenReplyRow{"ClosedMidChunk",
                       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n64\r\n0123456789",
                       RawServer::Then::Close, Failure::Content,
                       "Incomplete reply from %1: the connection broke off", "reply-cut"},
        BrokenReplyRow{"UndecodableEncoding",
                       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 10\r\n\r\n"
                       "not gzip!!",
                       RawServer::Then::Close, Failure::Content,
                       "Undecodable reply from %1: ", "reply-undecodable"}),
    [](const testing::TestParamInfo<BrokenReplyRow>& info) {
        return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// The size limit

RestClient::Settings settingsWithLimit(qint64 maxBodyBytes) {
    RestClient::Settings settings = testSettings();
    settings.maxBodyBytes = maxBodyBytes;
    return settings;
}

TEST(RestClientTest, BodyOverTheLimitWithContentLengthIsContentFailure) {
    RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n" + std::string(4096, 'a'),
                     RawServer::Then::Close);
    RestClient client(settingsWithLimit(1024));

    const http::Response response = exchange(client, makeRequest("GET", server.url("/big")));

    expectFailure(
        response, Failure::Content,
        QStringLiteral("Reply from %1 exceeds the limit of 1024 bytes").arg(server.url("/big")));
}

TEST(RestClientTest, ChunkedBodyOverTheLimitIsContentFailure) {
    // 0x1000 = 4096 bytes in one chunk.
    RawServer server("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000\r\n" +
                         std::string(4096, 'a') + "\r\n0\r\n\r\n",
                     RawServer::Then::Close);
    RestClient client(settingsWithLimit(1024));

    const http::Response response = exchange(client, makeRequest("GET", server.url("/big")));

    expectFailure(
        response, Failure::Content,
        QStringLiteral("Reply from %1 exceeds the limit of 1024 bytes").arg(server.url("/big")));
}

TEST(RestClientTest, BodyOfExactlyTheLimitIsAccepted) {
    LoopbackServer server;
    server.replyToAll(200, std::string(1024, 'a'), "application/octet-stream");
    RestClient client(settingsWithLimit(1024));

    const http::Response response = exchange(client, makeRequest("GET", server.url("/big")));

    EXPECT_EQ(response.failure, Failure::None) << text(response.error.text());
    EXPECT_EQ(response.body, QByteArray(1024, 'a'));
}

TEST(RestClientTest, ErrorMessageKeepsPercentEscapesOfTheUrl) {
    RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n" + std::string(4096, 'a'),
                     RawServer::Then::Close);
    RestClient client(settingsWithLimit(1024));
    const QString url = server.url("/big%2Fone");

    const http::Response response = exchange(client, makeRequest("GET", url));

    EXPECT_EQ(text(response.error.text()),
              "Reply from " + text(url) +
                  " exceeds the limit of 1024 bytes; the request was sent, so the server may "
                  "have received it");
}

// ---------------------------------------------------------------------------
// The connection

std::set<int> clientPorts(const LoopbackServer& server) {
    std::set<int> ports;
    for (const RecordedRequest& request : server.requests())
        ports.insert(request.remotePort);
    return ports;
}

TEST(RestClientTest, SequentialCallsOnOneClientShareOneConnection) {
    LoopbackServer server;
    server.replyToAll(200, R"({"ok":true})");
    RestClient client(testSettings());

    for (int i = 0; i < 20; ++i) {
        const http::Response response =
            exchange(client, makeRequest("POST", server.url("/n"), QByteArray::number(i)));
        ASSERT_EQ(response.statusCode, 200) << "call " << i;
    }

    EXPECT_EQ(server.requests().size(), 20u);
    EXPECT_EQ(clientPorts(server).size(), 1u);
}

TEST(RestClientTest, EachClientHasItsOwnConnection) {
    LoopbackServer server;
    server.replyToAll(200, "{}");
    RestClient first(testSettings());
    RestClient second(testSettings());

    for (int i = 0; i < 3; ++i) {
        exchange(first, makeRequest("POST", server.url("/a"), "{}"));
        exchange(second, makeRequest("POST", server.url("/b"), "{}"));
    }

    EXPECT_EQ(server.requests().size(), 6u);
    EXPECT_EQ(clientPorts(server).size(), 2u);
}

TEST(RestClientTest, ClientKeepsWorkingAfterACutReply) {
    RawServer broken(headOf1000 + "0123456789", RawServer::Then::Close);
    LoopbackServer server;
    server.replyToAll(200, R"({"ok":true})");
    RestClient client(testSettings());

    const http::Response failed = exchange(client, makeRequest("POST", broken.url("/x"), "{}"));
    const http::Response good = exchange(client, makeRequest("POST", server.url("/y"), "{}"));

    EXPECT_EQ(failed.failure, Failure::Content);
    EXPECT_EQ(good.failure, Failure::None);
    EXPECT_EQ(good.statusCode, 200);
    EXPECT_EQ(good.body, R"({"ok":true})");
}

TEST(RestClientTest, ClientKeepsWorkingAfterATimeout) {
    RawServer silent("", RawServer::Then::Stall);
    LoopbackServer server;
    server.replyToAll(200, R"({"ok":true})");
    RestClient client(settingsWithTimeout(300));

    const http::Response failed = exchange(client, makeRequest("POST", silent.url("/x"), "{}"));
    const http::Response good = exchange(client, makeRequest("POST", server.url("/y"), "{}"));

    EXPECT_EQ(failed.failure, Failure::Network);
    EXPECT_EQ(good.failure, Failure::None);
    EXPECT_EQ(good.statusCode, 200);
}

TEST(RestClientTest, ConnectionIsReusedAfterAnHttpErrorStatus) {
    LoopbackServer server;
    server.replyToAll(500, R"({"code":1})");
    RestClient client(testSettings());

    exchange(client, makeRequest("POST", server.url("/x"), "{}"));
    exchange(client, makeRequest("POST", server.url("/x"), "{}"));

    EXPECT_EQ(clientPorts(server).size(), 1u);
}

// ---------------------------------------------------------------------------
// Settings

TEST(RestClientSettingsTest, FromConfigReadsTheNetworkKeys) {
    ConfigScope config({{"Network:timeoutMs", "1234"},
                        {"Network:connectTimeoutMs", "567"},
                        {"Network:caFile", "/etc/vesk/extra-ca.pem"},
                        {"Network:maxBodyBytes", "1048576"},
                        {"Network:acceptEncoding", "deflate, gzip"},
                        {"Network:maxIdleMs", "0"},
                        {"Network:proxy", "http://proxy.example:3128"},
                        {"Network:noProxy", "localhost,127.0.0.1"}});

    const RestClient::Settings settings = RestClient::Settings::fromConfig();

    EXPECT_EQ(settings.timeoutMs, 1234);
    EXPECT_EQ(settings.connectTimeoutMs, 567);
    EXPECT_EQ(settings.caFile, "/etc/vesk/extra-ca.pem");
    EXPECT_EQ(settings.maxBodyBytes, 1048576);
    EXPECT_EQ(settings.acceptEncoding, "deflate, gzip");
    EXPECT_EQ(settings.maxIdleMs, 0);
    EXPECT_EQ(settings.proxy, "http://proxy.example:3128");
    EXPECT_EQ(settings.noProxy, "localhost,127.0.0.1");
}

TEST(RestClientSettingsTest, FromConfigGivesTheDefaultsWhenNothingIsSet) {
    ConfigScope config;

    const RestClient::Settings settings = RestClient::Settings::fromConfig();

    EXPECT_EQ(settings.timeoutMs, 15000);
    EXPECT_EQ(settings.connectTimeoutMs, 5000);
    EXPECT_EQ(settings.caFile, "");
    EXPECT_EQ(settings.maxBodyBytes, 4194304);
    EXPECT_EQ(settings.acceptEncoding, "gzip");
    EXPECT_EQ(settings.maxIdleMs, 4000);
    EXPECT_EQ(settings.proxy, "");
    EXPECT_EQ(settings.noProxy, "");
}

struct MalformedRow {
    const char* name;
    const char* value;
};

// Rows are shown by name in test output.
void PrintTo(const MalformedRow& row, std::ostream* out) {
    *out << row.name;
}

class RestClientMalformedSettingTest : public testing::TestWithParam<MalformedRow> {};

TEST_P(RestClientMalformedSettingTest, FallsBackToTheDefault) {
    const QString value = QString::fromUtf8(GetParam().value);
    ConfigScope config({{"Network:timeoutMs", value},
                        {"Network:connectTimeoutMs", value},
                        {"Network:maxBodyBytes", value},
                        {"Network:maxIdleMs", value == "0" ? QStringLiteral("-1") : value},
                        {"Network:acceptEncoding", value}});

    const RestClient::Settings settings = RestClient::Settings::fromConfig();

    EXPECT_EQ(settings.timeoutMs, 15000);
    EXPECT_EQ(settings.connectTimeoutMs, 5000);
    EXPECT_EQ(settings.maxBodyBytes, 4194304);
    EXPECT_EQ(settings.maxIdleMs, 4000);
    EXPECT_EQ(settings.acceptEncoding, "gzip");
}

INSTANTIATE_TEST_SUITE_P(Values, RestClientMalformedSettingTest,
                         testing::Values(MalformedRow{"Empty", ""}, MalformedRow{"Word", "fast"},
                                         MalformedRow{"Zero", "0"}, MalformedRow{"Negative", "-5"},
                                         MalformedRow{"Fraction", "12.5"},
                                         MalformedRow{"WithUnit", "15s"},
                                         MalformedRow{"Hexadecimal", "0x100"},
                                         MalformedRow{"TooLarge", "99999999999999999999"}),
                         [](const testing::TestParamInfo<MalformedRow>& info) {
                             return std::string(info.param.name);
                         });

struct EncodingRow {
    const char* name;
    const char* configured;
    const char* sent; // the request's Accept-Encoding
};

// Rows are shown by name in test output.
void PrintTo(const EncodingRow& row, std::ostream* out) {
    *out << row.name;
}

class RestClientAcceptEncodingTest : public testing::TestWithParam<EncodingRow> {};

TEST_P(RestClientAcceptEncodingTest, OffersTheConfiguredCodings) {
    ConfigScope config({{"Network:acceptEncoding", QString::fromUtf8(GetParam().configured)}});
    LoopbackServer server;
    server.replyToAll(200, R"({"ok": true})");
    RestClient client;

    const http::Response response = exchange(client, makeRequest("POST", server.url("/x"), "{}"));

    ASSERT_EQ(response.statusCode, 200);
    EXPECT_EQ(text(response.body), R"({"ok": true})");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(headerValues(requests[0], "Accept-Encoding"),
              std::vector<std::string>{GetParam().sent});
}

INSTANTIATE_TEST_SUITE_P(Values, RestClientAcceptEncodingTest,
                         testing::Values(EncodingRow{"Default", "", "gzip"},
                                         EncodingRow{"Gzip", "gzip", "gzip"},
                                         EncodingRow{"None", "none", "identity"},
                                         EncodingRow{"Identity", "identity", "identity"},
                                         EncodingRow{"Both", "Deflate, gzip", "deflate, gzip"},
                                         EncodingRow{"Unknown", "br", "gzip"},
                                         EncodingRow{"UnknownInAList", "gzip, zstd", "gzip"}),
                         [](const testing::TestParamInfo<EncodingRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(RestClientTest, AcceptEncodingGivenByTheCallerIsKept) {
    LoopbackServer server;
    server.replyToAll(200, "{}");
    RestClient client(testSettings());
    http::Request request = makeRequest("POST", server.url("/x"), "{}");
    request.headers.insert("Accept-Encoding", "identity");

    ASSERT_EQ(exchange(client, request).statusCode, 200);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(headerValues(requests[0], "Accept-Encoding"), std::vector<std::string>{"identity"});
}

struct WarnedSettingRow {
    const char* name;
    const char* key;
    const char* value;
    const char* warning; // after "morvanetwork warning: "
};

void PrintTo(const WarnedSettingRow& row, std::ostream* out) {
    *out << row.name;
}

class RestClientWarnedSettingTest : public testing::TestWithParam<WarnedSettingRow> {};

TEST_P(RestClientWarnedSettingTest, NamesTheKeyTheValueAndWhatIsUsedOnce) {
    const WarnedSettingRow& row = GetParam();
    ConfigScope config({{QString::fromUtf8(row.key), QString::fromUtf8(row.value)}});
    LogCapture log;

    RestClient::Settings::fromConfig();
    RestClient::Settings::fromConfig(); // every client reads them: one warning is enough

    ASSERT_EQ(log.lines().size(), 1) << log.all();
    EXPECT_EQ(log.lines().first().toStdString(),
              std::string("morvanetwork warning: ") + row.warning);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RestClientWarnedSettingTest,
    testing::Values(
        WarnedSettingRow{"TimeoutWithUnit", "Network:timeoutMs", "1500ms",
                         "Network:timeoutMs = \"1500ms\" is not a whole number of milliseconds of "
                         "at least 1; using 15000"},
        WarnedSettingRow{"NegativeTimeout", "Network:timeoutMs", "-5",
                         "Network:timeoutMs = \"-5\" is not a whole number of milliseconds of at "
                         "least 1; using 15000"},
        WarnedSettingRow{"ZeroConnectTimeout", "Network:connectTimeoutMs", "0",
                         "Network:connectTimeoutMs = \"0\" is not a whole number of milliseconds "
                         "of at least 1; using 5000"},
        WarnedSettingRow{"BodyLimitInMegabytes", "Network:maxBodyBytes", "4M",
                         "Network:maxBodyBytes = \"4M\" is not a whole number of bytes of at "
                         "least 1; using 4194304"},
        WarnedSettingRow{"NegativeIdleTime", "Network:maxIdleMs", "-1",
                         "Network:maxIdleMs = \"-1\" is not a whole number of milliseconds of at "
                         "least 0; using 4000"},
        WarnedSettingRow{"UnknownEncoding", "Network:acceptEncoding", "br",
                         "Network:acceptEncoding = \"br\" is not a list of gzip and deflate, or "
                         "none; using gzip"},
        WarnedSettingRow{"ProxyOfAnotherScheme", "Network:proxy", "ftp://proxy:21",
                         "Network:proxy = \"ftp://proxy:21\" is not a proxy URL; using no proxy"},
        WarnedSettingRow{"MissingCaFile", "Network:caFile", "/nonexistent/ca.pem",
                         "Network:caFile = \"/nonexistent/ca.pem\" is not a readable file; using "
                         "it all the same: https calls will fail to verify their servers"}),
    [](const testing::TestParamInfo<WarnedSettingRow>& info) {
        return std::string(info.param.name);
    });

TEST(RestClientSettingsTest, GoodValuesAreTakenWithoutAWarning) {
    ConfigScope config({{"Network:timeoutMs", "2500"},
                        {"Network:proxy", "http://proxy.shop.lan:3128"},
                        {"Network:acceptEncoding", "none"}});
    LogCapture log;

    const RestClient::Settings settings = RestClient::Settings::fromConfig();

    EXPECT_EQ(settings.timeoutMs, 2500);
    EXPECT_EQ(settings.proxy, "http://proxy.shop.lan:3128");
    EXPECT_EQ(log.all(), "");
}

TEST(RestClientSettingsTest, SurroundingSpacesAreIgnored) {
    ConfigScope config({{"Network:timeoutMs", " 2500 "}, {"Network:caFile", " /ca.pem "}});

    const RestClient::Settings settings = RestClient::Settings::fromConfig();

    EXPECT_EQ(settings.timeoutMs, 2500);
    EXPECT_EQ(settings.caFile, "/ca.pem");
}

TEST(RestClientSettingsTest, DefaultClientTakesItsSettingsFromConfig) {
    ConfigScope config({{"Network:timeoutMs", "2500"}, {"Network:maxBodyBytes", "4096"}});

    const RestClient client;

    EXPECT_EQ(client.settings().timeoutMs, 2500);
    EXPECT_EQ(client.settings().connectTimeoutMs, 5000);
    EXPECT_EQ(client.settings().maxBodyBytes, 4096);
}

TEST(RestClientSettingsTest, NonPositiveGivenSettingsFallBackToTheDefaults) {
    RestClient::Settings given;
    given.timeoutMs = 0;
    given.connectTimeoutMs = -1;
    given.maxBodyBytes = 0;

    const RestClient client(given);

    EXPECT_EQ(client.settings().timeoutMs, 15000);
    EXPECT_EQ(client.settings().connectTimeoutMs, 5000);
    EXPECT_EQ(client.settings().maxBodyBytes, 4194304);
}

// ---------------------------------------------------------------------------
// The log

// Filter rules that turn on a logger's debug and info lines.
QString allLevels(const QString& category) {
    return QStringLiteral("%1.debug=true\n%1.info=true").arg(category);
}

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

const QByteArray secretRequest = R"({"pinCode":"1234","token":"abc","hash":"h",)"
                                 R"("card":"1234567812345678","cardNumber":"4000001234567899",)"
                                 R"("amount":5})";

TEST(RestClientLogTest, ExchangeIsLoggedWithoutItsSecrets) {
    const Log4Qt::Logger logger(QStringLiteral("resttest.masked.request"));
    const LogCapture capture(allLevels(QStringLiteral("resttest.masked.request")));
    LoopbackServer server;
    const std::string reply = R"({"balance":10,"ok":true})";
    server.replyToAll(200, reply);
    RestClient client(testSettings());
    client.setLogger(&logger);

    exchange(client, makeRequest("POST", server.url("/pay"), secretRequest));

    const std::string log = capture.all();
    EXPECT_TRUE(contains(log, "resttest.masked.request info: POST " + text(server.url("/pay")) +
                                  " -> 200 in "))
        << log;
    EXPECT_TRUE(contains(log, "(sent " + std::to_string(secretRequest.size()) + " B, received " +
                                  std::to_string(reply.size()) + " B)"))
        << log;
    EXPECT_TRUE(contains(log, "***5678")) << log;
    EXPECT_TRUE(contains(log, "***7899")) << log;
    EXPECT_TRUE(contains(log, R"("pinCode":"***")")) << log;
    EXPECT_TRUE(contains(log, R"("amount":5)")) << log;
    EXPECT_FALSE(contains(log, "1234567812345678")) << log;
    EXPECT_FALSE(contains(log, "4000001234567899")) << log;
    EXPECT_FALSE(contains(log, "\"1234\"")) << log;
    EXPECT_FALSE(contains(log, "abc")) << log;
    EXPECT_TRUE(contains(log, reply)) << log;
}

TEST(RestClientLogTest, ReplyBodyIsLoggedWithoutItsSecretsButReturnedWhole) {
    const Log4Qt::Logger logger(QStringLiteral("resttest.masked.reply"));
    const LogCapture capture(allLevels(QStringLiteral("resttest.masked.reply")));
    LoopbackServer server;
    const std::string reply =
        R"({"balance":10,"cardNumber":"4000001234567899","token":"secret-token"})";
    server.replyToAll(200, reply);
    RestClient client(testSettings());
    client.setLogger(&logger);

    const http::Response response =
        exchange(client, makeRequest("POST", server.url("/balance"), "{}"));

    EXPECT_EQ(text(response.body), reply);
    const std::string log = capture.all();
    EXPECT_TRUE(contains(log, R"({"balance":10,"cardNumber":"***7899","token":"***"})")) << log;
    EXPECT_FALSE(contains(log, "4000001234567899")) << log;
    EXPECT_FALSE(contains(log, "secret-token")) << log;
}

TEST(RestClientLogTest, FailureIsLoggedWithItsKindAndMessage) {
    const Log4Qt::Logger logger(QStringLiteral("resttest.failure"));
    const LogCapture capture(QStringLiteral("resttest.failure.info=true"));
    const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort());
    RestClient client(testSettings());
    client.setLogger(&logger);

    exchange(client, makeRequest("POST", url, "{}"));

    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.size(), 1) << capture.all();
    const std::string line = text(lines[0]);
    EXPECT_TRUE(contains(line, "POST " + text(url) + " -> network failure in ")) << line;
    EXPECT_TRUE(contains(line, ": Connection refused by " + text(url) + "; nothing was sent"))
        << line;
}

TEST(RestClientLogTest, BodiesAreLoggedOnlyAtDebugLevel) {
    const Log4Qt::Logger logger(QStringLiteral("resttest.infoonly"));
    const LogCapture capture(QStringLiteral("resttest.infoonly.info=true"));
    LoopbackServer server;
    server.replyToAll(200, R"({"reply":"body"})");
    RestClient client(testSettings());
    client.setLogger(&logger);

    exchange(client, makeRequest("POST", server.url("/x"), R"({"request":"body"})"));

    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.size(), 1) << capture.all();
    EXPECT_FALSE(contains(text(lines[0]), "body")) << text(lines[0]);
}

TEST(RestClientLogTest, UserNameAndPasswordOfTheUrlAreNotLogged) {
    const Log4Qt::Logger logger(QStringLiteral("resttest.userinfo"));
    const LogCapture capture(allLevels(QStringLiteral("resttest.userinfo")));
    LoopbackServer server;
    server.replyToAll(200, "{}");
    RestClient client(testSettings());
    client.setLogger(&logger);
    const QString withUser =
        QStringLiteral("http://cashier:s3cr3t@127.0.0.1:%1/x").arg(server.port());

    const http::Response response = exchange(client, makeRequest("POST", withUser, "{}"));

    EXPECT_EQ(response.statusCode, 200);
    const std::string log = capture.all();
    EXPECT_TRUE(contains(log, "POST " + text(server.url("/x")) + " -> 200")) << log;
    EXPECT_FALSE(contains(log, "cashier")) << log;
    EXPECT_FALSE(contains(log, "s3cr3t")) << log;
}

TEST(RestClientLogTest, SecretQueryValuesAreNotLogged) {
    const Log4Qt::Logger logger(QStringLiteral("resttest.query"));
    const LogCapture capture(allLevels(QStringLiteral("resttest.query")));
    LoopbackServer server;
    server.replyToAll(200, "{}");
    RestClient client(testSettings());
    client.setLogger(&logger);

    exchange(client,
             makeRequest("GET", server.url("/find?token=abc&cardNumber=4000001234567899&n=2")));

    const std::string log = capture.all();
    EXPECT_TRUE(contains(log, "/find?token=***&cardNumber=***7899&n=2")) << log;
    EXPECT_FALSE(contains(log, "abc")) << log;
    EXPECT_FALSE(contains(log, "4000001234567899")) << log;
}

TEST(RestClientLogTest, PercentEscapesOfTheUrlAreLoggedAsTheyAre) {
    const Log4Qt::Logger logger(QStringLiteral("resttest.escapes"));
    const LogCapture capture(QStringLiteral("resttest.escapes.info=true"));
    LoopbackServer server;
    server.replyToAll(200, "{}");
    RestClient client(testSettings());
    client.setLogger(&logger);

    exchange(client, makeRequest("POST", server.url("/a%2Fb%41%31"), "{}"));

    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.size(), 1) << capture.all();
    const std::string line = text(lines[0]);
    EXPECT_TRUE(contains(line, "POST http://127.0.0.1:" + std::to_string(server.port()) +
                                   "/a%2FbA1 -> 200 in "))
        << line;
    EXPECT_TRUE(contains(line, " ms (sent 2 B, received 2 B)")) << line;
}

TEST(RestClientLogTest, ClientWithoutLoggerWritesNothing) {
    const Log4Qt::Logger logger(QStringLiteral("resttest.nologger"));
    const LogCapture capture(allLevels(QStringLiteral("resttest.nologger")));
    LoopbackServer server;
    server.replyToAll(200, "{}");
    RestClient client(testSettings());

    exchange(client, makeRequest("POST", server.url("/x"), secretRequest));

    EXPECT_EQ(client.logger(), nullptr);
    EXPECT_TRUE(capture.lines().isEmpty()) << capture.all();
}

TEST(RestClientLogTest, LoggerWithItsCategoryOffWritesNothing) {
    const Log4Qt::Logger logger(QStringLiteral("resttest.off"));
    const LogCapture capture(QStringLiteral("resttest.off.debug=false\nresttest.off.info=false"));
    LoopbackServer server;
    server.replyToAll(200, "{}");
    RestClient client(testSettings());
    client.setLogger(&logger);

    exchange(client, makeRequest("POST", server.url("/x"), secretRequest));

    EXPECT_EQ(client.logger(), &logger);
    EXPECT_TRUE(capture.lines().isEmpty()) << capture.all();
}

} // namespace
