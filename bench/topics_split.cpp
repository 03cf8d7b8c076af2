// Splitting a long help text into topics: 1 MiB in 500 topics, against a plain line splitter
// (std::getline over a string stream) that gathers the same topics, and finding the link on
// a display line of a wrapped topic.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/viewers.h"
#include "toolkit/wraptext.h"

namespace {

// Starts with a three-line header closed by a blank line, then appends whole topics while the text
// is under 1 MiB, so it can pass 1 MiB by up to one topic.
std::string HelpText() {
  std::string text = "Help for the program\r\nversion 2\r\n\r\n";
  const std::string sentence = "Every topic holds a few paragraphs of prose like this one, wrapped by the viewer. ";
  for (int topic = 0; text.size() < (1u << 20); ++topic) {
    text += "Topic number " + std::to_string(topic) + "\r\n";
    for (int paragraph = 0; paragraph < 4; ++paragraph) {
      // Each sentence line is 84 bytes with its CR LF, so a topic of 24 such lines, five blanks
      // and a title is about 2,040 bytes, giving roughly 510 topics.
      for (int line = 0; line < 6; ++line) text += sentence + "\r\n";
      text += "\r\n";
    }
    // This blank follows the last paragraph's own blank, and two blank lines in a row end a topic.
    text += "\r\n";
  }
  return text;
}

void SplitTopics(benchmark::State& state) {
  const std::string text = HelpText();
  for (auto _ : state) {
    TopicSplit split = SplitTopicText(text, true);
    benchmark::DoNotOptimize(split.topics.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(SplitTopics)->Unit(benchmark::kMillisecond);

// The baseline: the same topics through the standard library's line reader.
void GetlineBaseline(benchmark::State& state) {
  const std::string text = HelpText();
  for (auto _ : state) {
    std::istringstream in(text);
    std::vector<std::string> topics;
    std::string line, topic;
    int blanks = 0;
    bool header = true;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Lines up to and including the first empty one are the header and are dropped.
      if (header) {
        header = !line.empty();
        continue;
      }
      // A single blank stays in the topic as a paragraph break; only the second in a row closes
      // the topic and restarts the count.
      if (line.empty() && ++blanks >= 2) {
        topics.push_back(std::move(topic));
        topic.clear();
        blanks = 0;
        continue;
      }
      if (!line.empty()) blanks = 0;
      topic += line + "\r\n";
    }
    benchmark::DoNotOptimize(topics.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(GetlineBaseline)->Unit(benchmark::kMillisecond);

void LinkOnTheLastLine(benchmark::State& state) {
  platform::TStringList source, display;
  std::string line;
  for (int i = 0; i < 400; ++i) line += "word" + std::to_string(i) + " ";
  line += "https://example.org/a/long/path";
  source.Add(line);
  CharWidths widths;
  widths.fill(6);
  WrapLines(source, 360, widths, display);
  // The wrapping is done once above; only rebuilding the joins and finding the link on the last
  // display line are timed.
  for (auto _ : state) {
    const std::vector<LineJoin> joins = DisplayLineJoins(source, display);
    benchmark::DoNotOptimize(LinkOnDisplayLine(display, joins, display.Count() - 1));
  }
}
BENCHMARK(LinkOnTheLastLine);

}  // namespace

BENCHMARK_MAIN();
