// velmoran_bench_curl_loop BASE_URL URL_FILE
// The floor for sequential requests: one libcurl easy handle, hence one reused connection, fetching every
// path of URL_FILE (one per line, such as "/v1/analysis?project=...") from BASE_URL in order, with the API
// key header the tool sends. Prints the requests and the wall time per request of the loop.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <curl/curl.h>

namespace {

std::size_t keep_body(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: velmoran_bench_curl_loop BASE_URL URL_FILE\n", stderr);
    return 2;
  }
  const std::string base = argv[1];
  std::vector<std::string> urls;
  std::ifstream file(argv[2]);
  for (std::string line; std::getline(file, line);) {
    if (!line.empty()) urls.push_back(base + line);
  }
  if (urls.empty()) {
    std::fprintf(stderr, "no URLs in %s\n", argv[2]);
    return 1;
  }

  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* easy = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "X-Api-Key: bench-key");
  std::string body;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keep_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);

  const auto start = std::chrono::steady_clock::now();
  for (const std::string& url : urls) {
    body.clear();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    const CURLcode code = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || status != 200) {
      std::fprintf(stderr, "%s: %s, status %ld\n", url.c_str(), curl_easy_strerror(code), status);
      return 1;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%zu requests, %.1f us per request\n", urls.size(),
              seconds * 1e6 / static_cast<double>(urls.size()));

  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  curl_global_cleanup();
  return 0;
}
