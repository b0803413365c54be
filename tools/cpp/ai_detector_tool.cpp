// The detector's feature pipeline for the training script
// (tools/train_ai_detector.py) and the benchmark (bench/bench_ai_detector.py):
// reads JSON lines {"id": ..., "text": ...} on standard input and writes one
// JSON line per text, so that training sees exactly the inputs that the
// library computes at run time.
//
//   ai_detector_tool features
//       {"id", "content": [68 values], "n_words", "n_distinct_words"}
//   ai_detector_tool prepare
//       {"id", "words": [...], "starts": [[...], ...], "lm": [subword ids]}:
//       the words of the pattern lookup, the words of each sentence start
//       (at most 3, and one fewer than the sentence has), and the subword
//       ids of the token model's text
//   ai_detector_tool inputs MODEL.json TOKENS.bin.zz
//       {"id", "values": [75 values], "n_words", "n_distinct_words"}
//   ai_detector_tool detect MODEL.json TOKENS.bin.zz
//       {"id", "raw", "probability", "detection": {...}, "contributions": [...]}
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "embeddings/unigram_tokenizer.h"
#include "style/ai_detector/ai_detector.h"
#include "style/ai_detector/features.h"
#include "style/ai_detector/patterns.h"
#include "style/ai_detector/preprocess.h"
#include "style/ai_detector/tokens.h"

using nlohmann::json;
namespace ad = selvo::ai_detector;

namespace {

std::string read_file(const char* path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error(std::string("cannot read ") + path);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Loaded {
  ad::Model model;
  std::unique_ptr<ad::PatternIndex> index;
  std::unique_ptr<ad::TokenLm> lm;
  std::unique_ptr<ad::AiDetector> detector;
};

std::unique_ptr<Loaded> load(const char* model_path, const char* tokens_path) {
  auto out = std::make_unique<Loaded>();
  auto parsed = ad::Model::parse(read_file(model_path));
  if (auto* err = std::get_if<std::string>(&parsed)) throw std::runtime_error(std::string(model_path) + ": " + *err);
  out->model = std::move(std::get<ad::Model>(parsed));
  out->index = std::make_unique<ad::PatternIndex>(out->model.patterns);
  auto lm = ad::TokenLm::load(read_file(tokens_path), out->model.lm,
                              selvo::UnigramTokenizer::shared().vocabulary().size());
  if (auto* err = std::get_if<std::string>(&lm)) throw std::runtime_error(std::string(tokens_path) + ": " + *err);
  out->lm = std::make_unique<ad::TokenLm>(std::move(std::get<ad::TokenLm>(lm)));
  out->detector = std::make_unique<ad::AiDetector>(out->model, *out->index, *out->lm);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: ai_detector_tool features|prepare|inputs|detect [MODEL.json TOKENS.bin.zz]\n";
    return 2;
  }
  const std::string mode = argv[1];
  try {
    std::unique_ptr<Loaded> loaded;
    if (mode == "inputs" || mode == "detect") {
      if (argc < 4) throw std::runtime_error(mode + " needs MODEL.json and TOKENS.bin.zz");
      loaded = load(argv[2], argv[3]);
    } else if (mode != "features" && mode != "prepare") {
      throw std::runtime_error("unknown mode " + mode);
    }
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line.empty()) continue;
      const json in = json::parse(line);
      const std::string text = in.at("text").get<std::string>();
      json out;
      out["id"] = in.at("id");
      if (mode == "features") {
        const ad::ContentFeatures f = ad::content_features(ad::preprocess(text));
        out["content"] = f.values;
        out["n_words"] = f.n_words;
        out["n_distinct_words"] = f.n_distinct_words;
      } else if (mode == "prepare") {
        out["words"] = ad::pattern_words(text);
        json starts = json::array();
        for (std::string_view s : ad::pattern_sentences(text)) {
          std::vector<std::string> w = ad::pattern_words(s);
          if (w.size() < 2) continue;
          w.resize(std::min<size_t>(w.size() - 1, 3));
          starts.push_back(w);
        }
        out["starts"] = starts;
        out["lm"] = selvo::UnigramTokenizer::shared().encode(ad::lm_text(text));
      } else if (mode == "inputs") {
        const ad::Inputs x = loaded->detector->inputs(text);
        out["values"] = x.values;
        out["n_words"] = x.n_words;
        out["n_distinct_words"] = x.n_distinct_words;
      } else {
        const ad::Inputs x = loaded->detector->inputs(text);
        std::vector<double> z(x.values.size());
        for (size_t i = 0; i < z.size(); ++i) {
          z[i] = (x.values[i] - loaded->model.inputs[i].mean) / loaded->model.inputs[i].scale;
        }
        const double raw = loaded->model.raw_score(z.data());
        out["raw"] = raw;
        out["probability"] = loaded->model.calibrate(raw);
        out["values"] = x.values;
        out["contributions"] = loaded->model.contributions(z.data());
        const ad::AiDetection d = loaded->detector->detect(text);
        out["detection"] = json::parse(ad::detection_json(d).value());
      }
      std::cout << out.dump() << '\n';
    }
  } catch (const std::exception& e) {
    std::cerr << "ai_detector_tool: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
