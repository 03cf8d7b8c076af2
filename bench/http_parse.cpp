// bench-requires-header: boost/beast.hpp
// Reading a request header the way the server does (the end of the header, the request line,
// four header values) against a general HTTP parser on the same bytes: a 400-byte browser
// request and a 32 KB one, whole and arriving in 1 KB pieces (the search resumed each time).
#include <benchmark/benchmark.h>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <string>

#include "netserver/httpheader.h"
#include "netserver/netsession.h"

namespace {

namespace http = boost::beast::http;

std::string SmallRequest() {
  std::string r =
      "GET /pictures/holiday/index.html?page=2&sort=date HTTP/1.1\r\n"
      "Host: www.example.test\r\n"
      "User-Agent: Mozilla/5.0 (X11; Linux x86_64; rv:115.0) Gecko/20100101 Firefox/115.0\r\n"
      "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
      "Accept-Language: en-GB,en;q=0.5\r\n"
      "Accept-Encoding: gzip, deflate\r\n"
      "Referer: http://www.example.test/pictures/\r\n"
      "Connection: keep-alive\r\n"
      "Content-Length: 0\r\n";
  // One padding line brings the whole header, blank line included, to 400 bytes.
  const long need = 400L - static_cast<long>(r.size()) - 11;
  // The 11 bytes held back are "X-Pad: " (7), the pad line's CRLF (2) and the closing blank line
  // (2). A 380-byte r gives need 9 and a header of 380 + 18 + 2 = 400 bytes. From 389 bytes up, no
  // pad line is added.
  if (need > 0) r += "X-Pad: " + std::string(static_cast<size_t>(need), 'p') + "\r\n";
  r += "\r\n";
  return r;
}

std::string LargeRequest() {
  std::string r = SmallRequest();
  // Drops the closing blank line so that the extra fields continue the same header; it is appended
  // again after the loop.
  r.resize(r.size() - 2);
  // Each field line is 73 bytes or more ("X-Field-0: " plus 60 'v' plus CRLF). Lines are added
  // until the text reaches 32,704 bytes, so the header ends near 32 KB.
  for (int i = 0; r.size() < 32 * 1024 - 64; ++i) r += "X-Field-" + std::to_string(i) + ": " + std::string(60, 'v') + "\r\n";
  r += "\r\n";
  return r;
}

bool OurRead(const std::string& text) {
  int32_t end = 0;
  // Returns false when no header end is found. Otherwise end is used as the header's length for
  // the substring copied into header.
  if (!tnetsession::HeaderEnd(text, end)) return false;
  std::string header = text.substr(0, static_cast<size_t>(end)), version, protocol, path, method, value;
  tnetsession::RequestLineParts(header, end, version, protocol, path, method, 'g');
  // ok is combined with &= so all four lookups run every time, each one overwriting value; the
  // request-line results are not checked.
  bool ok = httpheader::HeaderValue(header, "host: ", value);
  ok &= httpheader::HeaderValue(header, "user-agent: ", value);
  ok &= httpheader::HeaderValue(header, "content-length: ", value);
  ok &= httpheader::HeaderValue(header, "referer: ", value);
  benchmark::DoNotOptimize(path);
  return ok;
}

bool BeastRead(const std::string& text) {
  http::request_parser<http::empty_body> parser;
  // Raised to 64 KB so that the 32 KB request fits, since Beast's default header limit is smaller.
  parser.header_limit(64 * 1024);
  boost::system::error_code ec;
  parser.put(boost::asio::buffer(text), ec);
  if (ec || !parser.is_header_done()) return false;
  const auto& m = parser.get();
  auto target = m.target();
  benchmark::DoNotOptimize(target);
  // Success needs the whole header parsed without error and non-empty Host and User-Agent values.
  return !m[http::field::host].empty() && !m[http::field::user_agent].empty();
}

template <bool (*Read)(const std::string&)>
void Whole(benchmark::State& state, const std::string& text) {
  // One untimed check comes first: a request that fails to parse marks the run as an error, and
  // the timed loop does not run.
  if (!Read(text)) state.SkipWithError("the request did not parse");
  for (auto _ : state) benchmark::DoNotOptimize(Read(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Ours_400B(benchmark::State& s) { Whole<OurRead>(s, SmallRequest()); }
void BM_Beast_400B(benchmark::State& s) { Whole<BeastRead>(s, SmallRequest()); }
void BM_Ours_32KB(benchmark::State& s) { Whole<OurRead>(s, LargeRequest()); }
void BM_Beast_32KB(benchmark::State& s) { Whole<BeastRead>(s, LargeRequest()); }

// The 32 KB header arriving in 1 KB pieces: the end search resumes where it stopped.
void BM_Ours_32KB_Pieces(benchmark::State& state) {
  const std::string text = LargeRequest();
  for (auto _ : state) {
    std::string got;
    // from starts at 1. After each piece without a header end it moves to two bytes before the end
    // of what has arrived, never below 1: 1022 after the first piece, 2046 after the second.
    int32_t from = 1, end = 0;
    for (size_t i = 0; i < text.size(); i += 1024) {
      // The last piece may be shorter than 1024 bytes; append copies only what remains.
      got.append(text, i, 1024);
      if (tnetsession::HeaderEndFrom(got, from, end)) break;
      from = std::max<int32_t>(1, static_cast<int32_t>(got.size()) - 2);
    }
    benchmark::DoNotOptimize(end);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Beast_32KB_Pieces(benchmark::State& state) {
  const std::string text = LargeRequest();
  for (auto _ : state) {
    http::request_parser<http::empty_body> parser;
    parser.header_limit(64 * 1024);
    parser.eager(false);
    boost::system::error_code ec;
    std::string got;
    size_t used = 0;
    for (size_t i = 0; i < text.size() && !parser.is_header_done(); i += 1024) {
      got.append(text, i, 1024);
      // put returns how many bytes it consumed. The rest stays in got and is offered again,
      // together with the next piece, from offset used.
      used += parser.put(boost::asio::buffer(got.data() + used, got.size() - used), ec);
      // need_more only means the header is not complete yet, so it is cleared rather than treated
      // as a failure.
      if (ec == http::error::need_more) ec = {};
      if (ec) break;
    }
    benchmark::DoNotOptimize(used);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_Ours_400B);
BENCHMARK(BM_Beast_400B);
BENCHMARK(BM_Ours_32KB);
BENCHMARK(BM_Beast_32KB);
BENCHMARK(BM_Ours_32KB_Pieces);
BENCHMARK(BM_Beast_32KB_Pieces);

}  // namespace

BENCHMARK_MAIN();
