// The HTTP road of the SOAP runtime against servers on loopback that answer
// byte by byte, without end or not at all, as no ordinary HTTP server can be
// made to.
#include "platform/soap/soaphttptrans.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/rtl/sysutils.h"
#include "tests/support/error_of.h"
#include "tests/support/scoped_env.h"

using namespace platform::soap;
using zeltest::ErrorOf;
using zeltest::ScopedEnv;

namespace {

// A listening socket on 127.0.0.1 with an ephemeral port.
int ListenOnLoopback(int backlog, int& port) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s, backlog) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("no loopback socket");
  port = ntohs(addr.sin_port);
  return s;
}

// Accepts connections one after another and hands each to Serve, until the
// server is destroyed.
class TLoopbackServer {
public:
  using TServe = std::function<void(TLoopbackServer&, int client)>;
  explicit TLoopbackServer(TServe Serve) : FServe(std::move(Serve)) {
    FListen = ListenOnLoopback(1, FPort);
    FThread = std::thread([this] { Accept(); });
  }
  ~TLoopbackServer() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FStop = true;
    }
    FWake.notify_all();
    ::shutdown(FListen, SHUT_RDWR);
    FThread.join();
    ::close(FListen);
  }
  std::string Url(const std::string& scheme = "http") const {
    return scheme + "://127.0.0.1:" + std::to_string(FPort) + "/svc";
  }
  int Port() const { return FPort; }

  // Waits for the time, or less when the server is destroyed: false then.
  bool Rest(std::chrono::milliseconds time) {
    std::unique_lock<std::mutex> lock(FLock);
    return !FWake.wait_for(lock, time, [this] { return FStop; });
  }
  // Sends all of Data, and counts it; false once the client has gone.
  bool Send(int client, const std::string& data) {
    for (std::size_t done = 0; done < data.size();) {
      ssize_t n = ::send(client, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
      Sent += n;
    }
    return true;
  }
  static void ReadRequest(int client) {
    char buffer[4096];
    ::recv(client, buffer, sizeof buffer, 0);  // the request's head (and a small body)
  }

  std::atomic<std::int64_t> Sent{0};

private:
  void Accept() {
    for (;;) {
      int client = ::accept(FListen, nullptr, nullptr);
      if (client < 0) return;
      FServe(*this, client);
      ::close(client);
    }
  }

  TServe FServe;
  int FListen = -1;
  int FPort = 0;
  std::mutex FLock;
  std::condition_variable FWake;
  bool FStop = false;
  std::thread FThread;
};

// Reads what comes, and sends Head one byte every Interval, until the
// client goes or the server is destroyed.
class TDrippingServer : public TLoopbackServer {
public:
  TDrippingServer(std::string Head, std::chrono::milliseconds Interval)
      : TLoopbackServer([Head, Interval](TLoopbackServer& server, int client) {
          ReadRequest(client);
          for (std::size_t i = 0;; i = (i + 1) % Head.size())
            if (!server.Send(client, Head.substr(i, 1)) || !server.Rest(Interval)) break;
        }) {}
};

// Reads the request, sends Head, then stays silent until destroyed.
class TSilentServer : public TLoopbackServer {
public:
  explicit TSilentServer(std::string Head)
      : TLoopbackServer([Head](TLoopbackServer& server, int client) {
          ReadRequest(client);
          if (server.Send(client, Head)) server.Rest(std::chrono::hours(1));
        }) {}
};

// A listener whose queue is full takes no further connection.
struct TFullListener {
  TFullListener() {
    Listen = ListenOnLoopback(0, Port);
    Queued = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(Port));
    if (::connect(Queued, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
      throw std::runtime_error("the queue does not fill");
  }
  ~TFullListener() {
    ::close(Queued);
    ::close(Listen);
  }
  TFullListener(const TFullListener&) = delete;
  TFullListener& operator=(const TFullListener&) = delete;
  int Port = 0;
  int Listen = -1;
  int Queued = -1;
};

AnsiString Call(THttpTransport& transport, bool post, const std::string& url) {
  return ErrorOf([&] {
    if (post)
      transport.Post(url, "urn:op", "<x/>");
    else
      transport.Get(url);
  });
}

// A response head that never ends, a byte every 25 ms: bytes keep coming,
// so the request is no stalled one; the limit of the whole request ends it,
// and the message names that limit.
TEST(HttpTransport, DrippingResponseHeadEndsAtTheLimitOfTheWholeRequest) {
  for (bool post : {false, true}) {
    SCOPED_TRACE(post ? "POST" : "GET");
    TDrippingServer server("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nX-Padding: " + std::string(4000, 'x'),
                           std::chrono::milliseconds(25));
    THttpTransport transport;
    transport.Limits.ReceiveTimeoutMs = 500;
    transport.Limits.TotalTimeoutMs = 1500;
    AnsiString error;
    try {
      if (post)
        transport.Post(server.Url(), "urn:op", "<x/>");
      else
        transport.Get(server.Url());
    } catch (const Exception& e) {
      error = e.Message();
    }
    EXPECT_NE(error.find("Zeit\xFC" "berschreitung: Die Anfrage dauerte l\xE4" "nger als 1500 ms - URL:" + server.Url()),
              std::string::npos)
        << error;
    EXPECT_EQ(error.find("ohne Daten"), std::string::npos) << error;
  }
}

// A head that stops coming after its first byte is a stalled reply.
TEST(HttpTransport, ResponseHeadThatStopsIsAStall) {
  TDrippingServer server("H", std::chrono::hours(1));
  THttpTransport transport;
  transport.Limits.ReceiveTimeoutMs = 500;
  transport.Limits.TotalTimeoutMs = 60000;
  AnsiString error;
  try {
    transport.Post(server.Url(), "urn:op", "<x/>");
  } catch (const Exception& e) {
    error = e.Message();
  }
  EXPECT_NE(error.find("500 ms ohne Daten vom Server - URL:" + server.Url()), std::string::npos) << error;
}

// A server that says nothing, or nothing more, is a stall once the stall
// limit has passed, not later: our own request going out and being
// acknowledged is no sign of the server.  The bound on the time is the
// behaviour asked for here, with room for a busy machine.
TEST(HttpTransport, SilentServerIsAStallAtTheStallLimit) {
  struct TCase {
    const char* Name;
    bool Post;
    std::string Head;
  };
  const TCase cases[] = {
      {"accepts and never answers", true, ""},
      {"description fetch without an answer", false, ""},
      {"a head, then silence", true, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 100\r\n\r\n"},
      {"part of a head, then silence", false, "HTTP/1.1 200 OK\r\nContent-Ty"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSilentServer server(c.Head);
    THttpTransport transport;
    transport.Limits.ReceiveTimeoutMs = 1000;
    transport.Limits.TotalTimeoutMs = 60000;
    auto start = std::chrono::steady_clock::now();
    AnsiString error = Call(transport, c.Post, server.Url());
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_NE(error.find("Zeit\xFC" "berschreitung: 1000 ms ohne Daten vom Server - URL:" + server.Url()),
              std::string::npos)
        << error;
    EXPECT_GE(waited, std::chrono::milliseconds(1000));
    EXPECT_LT(waited, std::chrono::milliseconds(1500));
  }
}

// Head lines without end, one head line without end, trailer lines without
// end after a chunked body: the call fails as soon as the bound is passed,
// long before the server has sent all it would, and keeps nothing of what
// it read (libcurl's copy of the lines included).
TEST(HttpTransport, EndlessHeadOrTrailerLinesFailAtTheBoundAndKeepNothing) {
  // Far beyond the bound, and beyond what the sockets' buffers can take in
  // (at most half of the largest receive buffer the system allows, 32 MiB).
  constexpr std::int64_t WouldSend = 64ll << 20;
  struct TCase {
    const char* Name;
    std::string Start;
    std::string Repeated;
    std::string Expected;
  };
  const TCase cases[] = {
      {"trailer lines", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n<x/>\r\n0\r\n",
       "X-T: " + std::string(93, 't') + "\r\n", "Der Kopf der Antwort ist l\xE4" "nger als 262144 Bytes - URL:"},
      {"head lines", "HTTP/1.1 200 OK\r\n", "X-H: " + std::string(93, 'h') + "\r\n", "Der Kopf der Antwort ist l\xE4" "nger als 262144 Bytes - URL:"},
      {"one head line", "HTTP/1.1 200 OK\r\nX-H: ", "x",
       "Eine Zeile im Kopf der Antwort ist l\xE4" "nger als 102400 Bytes ("},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string piece;
    while (piece.size() < 64 * 1024) piece += c.Repeated;
    std::atomic<int> calls{0};
    TLoopbackServer server([&](TLoopbackServer& s, int client) {
      int buffer = 64 * 1024;
      ::setsockopt(client, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
      TLoopbackServer::ReadRequest(client);
      if (calls++ == 0) {
        s.Send(client, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 4\r\n\r\n<x/>");
        return;
      }
      s.Sent = 0;
      if (!s.Send(client, c.Start)) return;
      while (s.Sent < WouldSend && s.Send(client, piece)) {
      }
    });
    THttpTransport transport;
    ASSERT_EQ(Call(transport, true, server.Url()), "");  // libcurl's first allocations made
    std::size_t before = mallinfo2().uordblks;
    AnsiString error = Call(transport, true, server.Url());
    std::int64_t sent = server.Sent;
    std::size_t after = mallinfo2().uordblks;
    EXPECT_EQ(error.find(c.Expected), 0u) << error;
    EXPECT_NE(error.find(" - URL:" + server.Url()), std::string::npos) << error;
    EXPECT_LT(sent, WouldSend / 2);
    EXPECT_LT(after, before + 64 * 1024) << "held after the failed call: " << (after - before);
    EXPECT_EQ(transport.HeldReplyBytes(), 0u);
  }
}

// Transport failures as they really happen, each told in German with the
// host and port where they matter, libcurl's text after it in brackets, and
// the address and the action after that.
TEST(HttpTransport, TransportFailuresSayWhatHappenedInGerman) {
  int closedPort = 0;
  ::close(ListenOnLoopback(1, closedPort));
  TFullListener full;
  const int fullPort = full.Port;

  auto answer = [](std::string reply) {
    return [reply](TLoopbackServer& server, int client) {
      TLoopbackServer::ReadRequest(client);
      server.Send(client, reply);
    };
  };
  TLoopbackServer closesAtOnce(answer(""));
  TLoopbackServer cutsItsReply(answer("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 100\r\n\r\n<x/>"));
  TLoopbackServer speaksNoHttp(answer("SSH-2.0-OpenSSH_9.2\r\n\r\n"));
  TLoopbackServer plainHttp(answer("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"));

  const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort) + "/svc";
  struct TCase {
    std::string Url;
    std::string Expected;  // how the message begins
  };
  const TCase cases[] = {
      {closed, "Keine Verbindung zum Server 127.0.0.1 an Port " + std::to_string(closedPort) + " ("},
      {"ftp://127.0.0.1:21/svc", "Das Protokoll \"ftp\" wird nicht unterst\xFC" "tzt, nur http und https ("},
      {"http://", "Die Adresse ist ung\xFC" "ltig ("},
      {closesAtOnce.Url(), "Der Server 127.0.0.1 hat die Verbindung ohne Antwort geschlossen ("},
      {cutsItsReply.Url(), "Die Antwort des Servers 127.0.0.1 brach vor ihrem Ende ab ("},
      {speaksNoHttp.Url(), "Der Server 127.0.0.1 hat nicht mit g\xFC" "ltigem HTTP geantwortet ("},
      {plainHttp.Url("https"),
       "Die TLS-Verbindung zum Server 127.0.0.1 an Port " + std::to_string(plainHttp.Port()) + " kam nicht zustande ("},
      {"http://127.0.0.1:" + std::to_string(fullPort) + "/svc",
       "Zeit\xFC" "berschreitung beim Verbindungsaufbau (300 ms) - URL:"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Url);
    THttpTransport transport;
    transport.Limits.ConnectTimeoutMs = 300;
    transport.Limits.TotalTimeoutMs = 60000;
    AnsiString error = Call(transport, true, c.Url);
    EXPECT_EQ(error.find(c.Expected), 0u) << error;
    EXPECT_NE(error.find(") - URL:" + c.Url + " - SOAPAction:urn:op"), std::string::npos) << error;
  }
}

// The variables through which curl is told of proxies, each set as a case
// wants it and the rest removed, for the life of the object.
class TProxyEnvironment {
public:
  struct TSettings {
    const char* HttpProxy = nullptr;
    const char* HttpProxyUpper = nullptr;
    const char* HttpsProxy = nullptr;
    const char* HttpsProxyUpper = nullptr;
    const char* AllProxy = nullptr;
    const char* AllProxyUpper = nullptr;
    const char* NoProxy = nullptr;
    const char* NoProxyUpper = nullptr;
  };
  explicit TProxyEnvironment(const TSettings& s)
      : FHttp("http_proxy", s.HttpProxy),
        FHttpUpper("HTTP_PROXY", s.HttpProxyUpper),
        FHttps("https_proxy", s.HttpsProxy),
        FHttpsUpper("HTTPS_PROXY", s.HttpsProxyUpper),
        FAll("all_proxy", s.AllProxy),
        FAllUpper("ALL_PROXY", s.AllProxyUpper),
        FNo("no_proxy", s.NoProxy),
        FNoUpper("NO_PROXY", s.NoProxyUpper) {}

private:
  ScopedEnv FHttp, FHttpUpper, FHttps, FHttpsUpper, FAll, FAllUpper, FNo, FNoUpper;
};

// A request through a proxy that fails names the proxy, not the server it
// was meant for; a request that the environment sends past the proxy names
// the server.
TEST(HttpTransport, FailureThroughAProxyNamesTheProxy) {
  int closedPort = 0;
  ::close(ListenOnLoopback(1, closedPort));
  const std::string closed = std::to_string(closedPort);
  const std::string deadProxy = "http://127.0.0.1:" + closed;
  const std::string deadProxyWithLogin = "http://zel:geheim@127.0.0.1:" + closed;
  // A proxy that refuses to open a tunnel.
  TLoopbackServer refusing([](TLoopbackServer& server, int client) {
    TLoopbackServer::ReadRequest(client);
    server.Send(client, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
  });
  const std::string refusingProxy = "http://127.0.0.1:" + std::to_string(refusing.Port());
  // A proxy that takes no connection, and one that closes it at once.
  TFullListener full;
  const std::string fullProxy = "http://127.0.0.1:" + std::to_string(full.Port);
  TLoopbackServer closing([](TLoopbackServer&, int client) { TLoopbackServer::ReadRequest(client); });
  const std::string closingProxy = "127.0.0.1:" + std::to_string(closing.Port());
  const std::string httpUrl = "http://127.0.0.1:" + closed + "/svc";
  const std::string httpsUrl = "https://127.0.0.1:" + closed + "/svc";

  struct TCase {
    const char* Name;
    TProxyEnvironment::TSettings Env;
    bool Post;
    std::string Url;
    std::string Expected;  // how the message begins
  };
  const std::string noProxy = "Keine Verbindung zum Proxy 127.0.0.1 an Port " + closed + " (";
  const std::string noServer = "Keine Verbindung zum Server 127.0.0.1 an Port " + closed + " (";
  const TCase cases[] = {
      {"http_proxy, call", {.HttpProxy = deadProxy.c_str()}, true, httpUrl, noProxy},
      {"http_proxy, description", {.HttpProxy = deadProxy.c_str()}, false, httpUrl, noProxy},
      {"proxy with user and password", {.HttpProxy = deadProxyWithLogin.c_str()}, true, httpUrl, noProxy},
      {"HTTPS_PROXY without a scheme", {.HttpsProxyUpper = deadProxy.c_str() + 7}, true, httpsUrl, noProxy},
      {"https_proxy before HTTPS_PROXY", {.HttpsProxy = deadProxy.c_str(), .HttpsProxyUpper = "http://zel-proxy.invalid:1"},
       true, httpsUrl, noProxy},
      {"ALL_PROXY", {.AllProxyUpper = deadProxy.c_str()}, true, httpUrl, noProxy},
      {"all_proxy for https", {.AllProxy = deadProxy.c_str()}, false, httpsUrl, noProxy},
      {"no_proxy names another host", {.HttpProxy = deadProxy.c_str(), .NoProxy = "localhost,zel.example"}, true, httpUrl,
       noProxy},
      {"proxy that cannot be resolved", {.HttpProxy = "http://zel-proxy.invalid:3128"}, true, httpUrl,
       "Der Proxy zel-proxy.invalid ist nicht bekannt: sein Name l\xE4" "sst sich nicht aufl\xF6" "sen ("},
      {"proxy that refuses the tunnel", {.HttpsProxy = refusingProxy.c_str()}, true, httpsUrl,
       "Der Proxy 127.0.0.1 an Port " + std::to_string(refusing.Port()) + " lehnt die Verbindung zum Server 127.0.0.1 an Port " +
           closed + " ab, HTTP-Status 403 ("},
      {"proxy that takes no connection", {.HttpProxy = fullProxy.c_str()}, true, httpUrl,
       "Zeit\xFC" "berschreitung beim Verbindungsaufbau \xFC" "ber den Proxy 127.0.0.1 an Port " + std::to_string(full.Port) +
           " (300 ms)"},
      {"proxy that closes at once", {.HttpProxy = closingProxy.c_str()}, false, httpUrl,
       "Der Server 127.0.0.1 hat die Verbindung ohne Antwort geschlossen; Verbindung \xFC" "ber den Proxy 127.0.0.1 an Port " +
           std::to_string(closing.Port()) + " ("},
      // Past the proxy: the server is named.
      {"no_proxy names the host", {.HttpProxy = deadProxy.c_str(), .NoProxy = "zel.example, 127.0.0.1"}, true, httpUrl,
       noServer},
      {"NO_PROXY covers the network", {.AllProxy = deadProxy.c_str(), .NoProxyUpper = "127.0.0.0/8"}, true, httpUrl,
       noServer},
      {"no_proxy is every host", {.HttpProxy = deadProxy.c_str(), .NoProxy = "*"}, false, httpUrl, noServer},
      {"http_proxy set empty", {.HttpProxy = "", .AllProxy = deadProxy.c_str()}, true, httpUrl, noServer},
      {"HTTP_PROXY is not read", {.HttpProxyUpper = deadProxy.c_str()}, true, httpUrl, noServer},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TProxyEnvironment env(c.Env);
    THttpTransport transport;
    transport.Limits.ConnectTimeoutMs = 300;
    transport.Limits.TotalTimeoutMs = 60000;
    AnsiString error = Call(transport, c.Post, c.Url);
    EXPECT_EQ(error.find(c.Expected), 0u) << error;
    EXPECT_NE(error.find(") - URL:" + c.Url + " - SOAPAction:"), std::string::npos) << error;
    EXPECT_EQ(error.find("geheim"), std::string::npos) << error;  // a proxy's password is never shown
  }
}

// The proxy a request goes through, read from the environment as curl
// reads it.
TEST(ProxyFromEnvironment, ChoosesAsCurlDoes) {
  struct TCase {
    TProxyEnvironment::TSettings Env;
    const char* Url;
    const char* Expected;
  };
  const TCase cases[] = {
      {{.HttpProxy = "p:1"}, "http://zel.example/svc", "p:1"},
      {{.HttpProxy = "p:1"}, "https://zel.example/svc", ""},
      {{.HttpsProxyUpper = "P:2"}, "https://zel.example/svc", "P:2"},
      {{.HttpsProxy = "p:2", .HttpsProxyUpper = "P:2"}, "https://zel.example/svc", "p:2"},
      {{.HttpProxy = "", .AllProxy = "a:3"}, "http://zel.example/svc", ""},
      {{.AllProxy = "a:3", .AllProxyUpper = "A:3"}, "http://zel.example/svc", "a:3"},
      {{.AllProxyUpper = "A:3"}, "https://zel.example/svc", "A:3"},
      {{.HttpProxy = "p:1", .NoProxy = "example"}, "http://zel.example/svc", ""},
      {{.HttpProxy = "p:1", .NoProxy = ".EXAMPLE."}, "http://Zel.Example./svc", ""},
      {{.HttpProxy = "p:1", .NoProxy = "el.example"}, "http://zel.example/svc", "p:1"},
      {{.HttpProxy = "p:1", .NoProxy = "zel.example.org"}, "http://zel.example/svc", "p:1"},
      {{.HttpProxy = "p:1", .NoProxy = "a, b\tzel.example"}, "http://zel.example:8080/svc", ""},
      {{.HttpProxy = "p:1", .NoProxy = "10.0.0.0/8"}, "http://10.1.2.3/svc", ""},
      {{.HttpProxy = "p:1", .NoProxy = "10.0.0.0/16"}, "http://10.1.2.3/svc", "p:1"},
      {{.HttpProxy = "p:1", .NoProxy = "10.1.2.3"}, "http://10.1.2.3/svc", ""},
      {{.HttpProxy = "p:1", .NoProxy = "::1"}, "http://[::1]:81/svc", ""},
      {{.HttpProxy = "p:1", .NoProxy = "fd00::/8"}, "http://[fd12::1]/svc", ""},
      {{.HttpProxy = "p:1", .NoProxy = "fd00::/8"}, "http://[fe12::1]/svc", "p:1"},
      {{.HttpProxy = "p:1", .NoProxy = "10.1.2.3"}, "http://10.1.2.30/svc", "p:1"},
      {{.HttpProxy = "p:1", .NoProxy = "*"}, "http://zel.example/svc", ""},
      {{.HttpProxy = "p:1", .NoProxy = ""}, "http://zel.example/svc", "p:1"},
      {{.HttpProxy = "p:1", .NoProxyUpper = "zel.example"}, "http://zel.example/svc", ""},
      {{.HttpProxy = "p:1", .NoProxy = "other", .NoProxyUpper = "zel.example"}, "http://zel.example/svc", "p:1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Url) + " no_proxy=" + (c.Env.NoProxy ? c.Env.NoProxy : "-"));
    TProxyEnvironment env(c.Env);
    EXPECT_EQ(ProxyFromEnvironment(c.Url), c.Expected);
  }
}

// No content coding is asked for, none is undone, and the reply tells which
// the server used anyway.
TEST(HttpTransport, ReplyTellsItsContentEncodingAndIsNotDecoded) {
  struct TCase {
    const char* Name;
    std::string Head;
    std::string Expected;
    bool Identity;
  };
  const TCase cases[] = {
      {"none", "", "", true},
      {"gzip", "Content-Encoding: gzip\r\n", "gzip", false},
      {"two headers", "Content-Encoding: gzip\r\ncontent-encoding:  br \r\n", "gzip, br", false},
      {"identity", "Content-Encoding: identity\r\n", "identity", true},
      {"identity in capitals, twice", "CONTENT-ENCODING: IDENTITY , identity\r\n", "IDENTITY , identity", true},
      {"identity, then deflate", "Content-Encoding: identity, deflate\r\n", "identity, deflate", false},
  };
  const std::string body = "\x1F\x8B\x08\x00<x/>";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string request;
    TLoopbackServer server([&](TLoopbackServer& s, int client) {
      char buffer[4096];
      ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      request.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
      s.Send(client, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n" + c.Head +
                         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    });
    THttpTransport transport;
    THttpReply reply = transport.Get(server.Url());
    EXPECT_EQ(reply.ContentEncoding, c.Expected);
    EXPECT_EQ(reply.Body, body);
    EXPECT_EQ(IsIdentityEncoding(reply.ContentEncoding), c.Identity);
    EXPECT_EQ(LowerCase(request).find("accept-encoding"), std::string::npos) << request;
  }
}

// A failure of a request to https://zel.example:8443, with the library's
// text "why".
TTransportFailure FailureOf(CURLcode Code) {
  TTransportFailure failure;
  failure.Code = Code;
  failure.Scheme = "https";
  failure.Host = "zel.example";
  failure.Port = 8443;
  failure.ConnectTimeoutMs = 30000;
  failure.Detail = "why";
  return failure;
}

// Every code of libcurl that a call can meet, as the program tells it.
TEST(TransportFailureText, EachCodeSaysWhatHappened) {
  struct TCase {
    CURLcode Code;
    bool BodyBegun;
    std::string Expected;
  };
  const TCase cases[] = {
      {CURLE_COULDNT_CONNECT, false, "Keine Verbindung zum Server zel.example an Port 8443 (why)"},
      {CURLE_COULDNT_RESOLVE_HOST, false,
       "Der Server zel.example ist nicht bekannt: sein Name l\xE4" "sst sich nicht aufl\xF6" "sen (why)"},
      {CURLE_COULDNT_RESOLVE_PROXY, false,
       "Der Proxy-Server ist nicht bekannt: sein Name l\xE4" "sst sich nicht aufl\xF6" "sen (why)"},
      {CURLE_PROXY, false, "Die Verbindung \xFC" "ber den Proxy-Server kam nicht zustande (why)"},
      {CURLE_UNSUPPORTED_PROTOCOL, false, "Der Server zel.example hat nicht mit g\xFC" "ltigem HTTP geantwortet (why)"},
      {CURLE_WEIRD_SERVER_REPLY, false, "Der Server zel.example hat nicht mit g\xFC" "ltigem HTTP geantwortet (why)"},
      {CURLE_PEER_FAILED_VERIFICATION, false,
       "Das Zertifikat des Servers zel.example ist nicht vertrauensw\xFC" "rdig (why)"},
      {CURLE_SSL_ISSUER_ERROR, false, "Das Zertifikat des Servers zel.example ist nicht vertrauensw\xFC" "rdig (why)"},
      {CURLE_SSL_CONNECT_ERROR, false, "Die TLS-Verbindung zum Server zel.example an Port 8443 kam nicht zustande (why)"},
      {CURLE_SSL_CIPHER, false, "Die TLS-Verbindung zum Server zel.example an Port 8443 kam nicht zustande (why)"},
      {CURLE_SSL_CACERT_BADFILE, false,
       "Die vertrauensw\xFC" "rdigen Zertifikate lassen sich auf diesem Rechner nicht lesen (why)"},
      {CURLE_SEND_ERROR, false, "Fehler beim Senden an den Server zel.example an Port 8443 (why)"},
      {CURLE_RECV_ERROR, true, "Fehler beim Empfang vom Server zel.example an Port 8443 (why)"},
      {CURLE_OPERATION_TIMEDOUT, false, "Zeit\xFC" "berschreitung beim Verbindungsaufbau (30000 ms)"},
      {CURLE_OUT_OF_MEMORY, false, "Eine Zeile im Kopf der Antwort ist l\xE4" "nger als 102400 Bytes (why)"},
      {CURLE_OUT_OF_MEMORY, true, "Nicht genug Arbeitsspeicher f\xFC" "r die Antwort (why)"},
      {CURLE_BAD_CONTENT_ENCODING, true, "Die Antwort ist in einer unbekannten Kodierung verpackt (why)"},
      {CURLE_LOGIN_DENIED, false, "Der Server zel.example hat die Anmeldung abgewiesen (why)"},
      {CURLE_HTTP2_STREAM, true, "Fehler im HTTP-Protokoll mit dem Server zel.example (why)"},
      {CURLE_SEND_FAIL_REWIND, false, "Die Anfrage lie\xDF" " sich nicht senden (why)"},
      {CURLE_WRITE_ERROR, true, "Die Antwort lie\xDF" " sich nicht annehmen (why)"},
      {CURLE_ABORTED_BY_CALLBACK, false, "Die Anfrage wurde abgebrochen (why)"},
      {CURLE_FAILED_INIT, false, "Interner Fehler der HTTP-Bibliothek (why)"},
      {CURLE_TFTP_NOTFOUND, false, "Die \xDC" "bertragung schlug fehl, Fehler 68 der HTTP-Bibliothek (why)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Code));
    TTransportFailure failure = FailureOf(c.Code);
    failure.BodyBegun = c.BodyBegun;
    EXPECT_EQ(TransportFailureText(failure), c.Expected);
  }
  // Through a proxy: the proxy is named where it failed.
  struct TProxyCase {
    CURLcode Code;
    long ConnectStatus;
    std::string Expected;
  };
  const TProxyCase proxyCases[] = {
      {CURLE_COULDNT_CONNECT, 0, "Keine Verbindung zum Proxy proxy.example an Port 3128 (why)"},
      {CURLE_COULDNT_RESOLVE_PROXY, 0,
       "Der Proxy proxy.example ist nicht bekannt: sein Name l\xE4" "sst sich nicht aufl\xF6" "sen (why)"},
      {CURLE_PROXY, 0, "Die Verbindung \xFC" "ber den Proxy proxy.example an Port 3128 kam nicht zustande (why)"},
      {CURLE_COULDNT_CONNECT, 407,
       "Der Proxy proxy.example an Port 3128 lehnt die Verbindung zum Server zel.example an Port 8443 ab, HTTP-Status 407 "
       "(why)"},
      {CURLE_RECV_ERROR, 502,
       "Der Proxy proxy.example an Port 3128 lehnt die Verbindung zum Server zel.example an Port 8443 ab, HTTP-Status 502 "
       "(why)"},
      {CURLE_OPERATION_TIMEDOUT, 0,
       "Zeit\xFC" "berschreitung beim Verbindungsaufbau \xFC" "ber den Proxy proxy.example an Port 3128 (30000 ms)"},
      // Behind the proxy: the server is named, and the proxy after it.
      {CURLE_RECV_ERROR, 200,
       "Fehler beim Empfang vom Server zel.example an Port 8443; Verbindung \xFC" "ber den Proxy proxy.example an Port 3128 "
       "(why)"},
      {CURLE_GOT_NOTHING, 0,
       "Der Server zel.example hat die Verbindung ohne Antwort geschlossen; Verbindung \xFC" "ber den Proxy proxy.example "
       "an Port 3128 (why)"},
  };
  for (const TProxyCase& c : proxyCases) {
    SCOPED_TRACE(static_cast<int>(c.Code));
    TTransportFailure failure = FailureOf(c.Code);
    failure.ProxyHost = "proxy.example";
    failure.ProxyPort = 3128;
    failure.ConnectStatus = c.ConnectStatus;
    EXPECT_EQ(TransportFailureText(failure), c.Expected);
  }
  // Without a text of the library's own, nothing in brackets.
  TTransportFailure failure;
  failure.Code = CURLE_COULDNT_CONNECT;
  failure.Host = "10.1.2.3";
  failure.Port = 80;
  EXPECT_EQ(TransportFailureText(failure), "Keine Verbindung zum Server 10.1.2.3 an Port 80");
}

}  // namespace
