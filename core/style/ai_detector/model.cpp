/*
 * Reads the detector's model from a JSON document and evaluates it. Model::parse runs
 * parse_document, which reads every required member through typed accessors that throw ParseError,
 * and then validate, which checks sizes, ranges and tree links. Parse errors, validation failures
 * and JSON library exceptions all come back as a message instead of escaping. raw_score walks each
 * tree from node 0 to a leaf and sums the leaves, contributions walks the same paths crediting
 * each step to its split feature, and calibrate maps the sum to a probability. MODEL() parses the
 * embedded document once and turns any failure into an InternalFault.
 */
#include "style/ai_detector/model.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "util/error.h"
#include "util/resource.h"


namespace selvo::ai_detector {

std::string_view place_file_name(PatternPlace p) {
  switch (p) {
    case PatternPlace::Opener: return "opener";
    case PatternPlace::Closer: return "closer";
    case PatternPlace::SentStart: return "sent_start";
    case PatternPlace::Phrase: return "phrase";
  }
  // This return covers a value outside the four enumerators.
  return "phrase";
}

namespace {

using nlohmann::json;

// Thrown only by the helpers in this file and caught only in Model::parse, which returns its
// message.
struct ParseError {
  std::string message;
};

// Each accessor checks the JSON type first, so a wrongly shaped document yields a message that
// names the member instead of a library type error.
const json& member(const json& obj, const char* name) {
  if (!obj.is_object()) throw ParseError{std::string("expected an object holding \"") + name + "\""};
  auto it = obj.find(name);
  if (it == obj.end()) throw ParseError{std::string("missing member \"") + name + "\""};
  return *it;
}

double number(const json& v, const char* what) {
  if (!v.is_number()) throw ParseError{std::string("\"") + what + "\" is not a number"};
  return v.get<double>();
}

std::string text(const json& v, const char* what) {
  if (!v.is_string()) throw ParseError{std::string("\"") + what + "\" is not a string"};
  return v.get<std::string>();
}

const json& array(const json& v, const char* what) {
  if (!v.is_array()) throw ParseError{std::string("\"") + what + "\" is not an array"};
  return v;
}

uint64_t unsigned_int(const json& v, const char* what) {
  // Unsigned values and non-negative signed integers pass, so 3 is accepted while -1 and 2.5 are
  // rejected.
  if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<int64_t>() >= 0)) {
    throw ParseError{std::string("\"") + what + "\" is not a non-negative integer"};
  }
  return v.get<uint64_t>();
}

template <class T, class F>
std::vector<T> numbers(const json& v, const char* what, F convert) {
  std::vector<T> out;
  // array() runs inside the reserve argument, so the array check happens before the loop, and each
  // element gets the same label for its messages.
  out.reserve(array(v, what).size());
  for (const json& x : v) out.push_back(convert(x, what));
  return out;
}

int32_t int32(const json& v, const char* what) {
  if (!v.is_number_integer()) throw ParseError{std::string("\"") + what + "\" holds a value that is not an integer"};
  const int64_t x = v.get<int64_t>();
  // Values outside the 32-bit range are rejected before the narrowing cast.
  if (x < INT32_MIN || x > INT32_MAX) throw ParseError{std::string("\"") + what + "\" holds a value out of range"};
  return static_cast<int32_t>(x);
}

Model parse_document(const json& doc) {
  Model m;
  m.model_version = text(member(doc, "model_version"), "model_version");
  for (const json& f : array(member(doc, "features"), "features")) {
    InputSpec in;
    in.key = text(member(f, "key"), "key");
    in.name = text(member(f, "name"), "name");
    in.desc = text(member(f, "desc"), "desc");
    in.mean = number(member(f, "mean"), "mean");
    in.scale = number(member(f, "scale"), "scale");
    in.ai_mean = number(member(f, "ai_mean"), "ai_mean");
    in.human_mean = number(member(f, "human_mean"), "human_mean");
    m.inputs.push_back(std::move(in));
  }
  const json& cal = member(doc, "calibration");
  // The calibration may be written as a two-element array [a, b] or as an object with members a
  // and b.
  if (cal.is_array()) {
    if (cal.size() != 2) throw ParseError{"\"calibration\" must hold two numbers"};
    m.calibration = {number(cal[0], "calibration"), number(cal[1], "calibration")};
  } else {
    m.calibration = {number(member(cal, "a"), "a"), number(member(cal, "b"), "b")};
  }
  m.threshold = number(member(doc, "threshold"), "threshold");
  m.uncertain_low = number(member(doc, "uncertain_low"), "uncertain_low");
  m.min_words = unsigned_int(member(doc, "min_words"), "min_words");
  for (const json& p : array(member(doc, "patterns"), "patterns")) {
    PatternSpec s;
    // The kind must be one of the four names place_file_name returns; any other text aborts
    // parsing.
    const std::string kind = text(member(p, "kind"), "kind");
    if (kind == "opener") {
      s.kind = PatternPlace::Opener;
    } else if (kind == "closer") {
      s.kind = PatternPlace::Closer;
    } else if (kind == "sent_start") {
      s.kind = PatternPlace::SentStart;
    } else if (kind == "phrase") {
      s.kind = PatternPlace::Phrase;
    } else {
      throw ParseError{"unknown pattern kind \"" + kind + "\""};
    }
    s.pattern = text(member(p, "pattern"), "pattern");
    s.ai_rate = number(member(p, "ai_rate"), "ai_rate");
    s.human_rate = number(member(p, "human_rate"), "human_rate");
    s.weight = number(member(p, "weight"), "weight");
    m.patterns.push_back(std::move(s));
  }
  for (const json& t : array(member(doc, "trees"), "trees")) {
    Tree tree;
    // The six tree arrays are read independently; their sizes are compared only later, in
    // validate.
    tree.split_feature = numbers<uint32_t>(member(t, "split_feature"), "split_feature", [](const json& x, const char* w) {
      const uint64_t v = unsigned_int(x, w);
      if (v > UINT32_MAX) throw ParseError{"\"split_feature\" holds a value out of range"};
      return static_cast<uint32_t>(v);
    });
    tree.threshold = numbers<double>(member(t, "threshold"), "threshold", number);
    tree.left = numbers<int32_t>(member(t, "left"), "left", int32);
    tree.right = numbers<int32_t>(member(t, "right"), "right", int32);
    tree.internal_value = numbers<double>(member(t, "internal_value"), "internal_value", number);
    tree.leaf_value = numbers<double>(member(t, "leaf_value"), "leaf_value", number);
    m.trees.push_back(std::move(tree));
  }
  const json& lm = member(doc, "lm");
  m.lm.tokenizer = text(member(lm, "tokenizer"), "tokenizer");
  m.lm.lambda = number(member(lm, "lambda"), "lambda");
  m.lm.vocab_size = unsigned_int(member(lm, "vocab_size"), "vocab_size");
  m.lm.tokens = numbers<uint32_t>(member(lm, "tokens"), "tokens", [](const json& x, const char* w) {
    const uint64_t v = unsigned_int(x, w);
    if (v > UINT32_MAX) throw ParseError{"\"tokens\" holds a value out of range"};
    return static_cast<uint32_t>(v);
  });
  return m;
}

// The first validation failure, or an empty text.
std::string validate(const Model& m) {
  // Exactly kModelInputs feature entries are required; validate also bounds every tree's feature
  // indices by kModelInputs.
  if (m.inputs.size() != kModelInputs) {
    return std::to_string(m.inputs.size()) + " inputs, expected " + std::to_string(kModelInputs);
  }
  for (const InputSpec& in : m.inputs) {
    // Writing !(scale > 0) rejects zero, negative and NaN scales in one test.
    if (!std::isfinite(in.mean) || !std::isfinite(in.scale) || !(in.scale > 0)) {
      return "input " + in.key + " has an invalid standardisation";
    }
  }
  for (size_t t = 0; t < m.trees.size(); ++t) {
    const Tree& tree = m.trees[t];
    const size_t n = tree.split_feature.size();
    // A tree with n internal nodes needs n entries in each node array and n + 1 leaves. With n ==
    // 0 it is a single leaf, which raw_score reads as leaf_value[0].
    bool ok = tree.threshold.size() == n && tree.left.size() == n && tree.right.size() == n &&
              tree.internal_value.size() == n && tree.leaf_value.size() == n + 1;
    for (size_t i = 0; ok && i < n; ++i) {
      ok = tree.split_feature[i] < kModelInputs && std::isfinite(tree.threshold[i]);
      for (int32_t c : {tree.left[i], tree.right[i]}) {
        // An internal child must point forward (c > i), so the walks in raw_score and
        // contributions cannot cycle and always end. A negative child names leaf -c - 1, which
        // equals ~c: -1 is leaf 0 and -3 is leaf 2. The negation is done in 64 bits so INT32_MIN
        // does not overflow.
        if (c >= 0) {
          ok = ok && static_cast<size_t>(c) > i && static_cast<size_t>(c) < n;
        } else {
          ok = ok && static_cast<size_t>(-static_cast<int64_t>(c) - 1) < n + 1;
        }
      }
    }
    for (size_t i = 0; ok && i < tree.leaf_value.size(); ++i) ok = std::isfinite(tree.leaf_value[i]);
    if (!ok) return "tree " + std::to_string(t) + " is malformed";
  }
  return {};
}

}  // namespace

std::variant<Model, std::string> Model::parse(std::string_view document) {
  Model m;
  try {
    // A malformed document makes json::parse throw a json::exception, caught below. validate runs
    // only after parsing succeeds.
    m = parse_document(json::parse(document.begin(), document.end()));
  } catch (const ParseError& e) {
    return e.message;
  } catch (const json::exception& e) {
    return std::string(e.what());
  }
  std::string err = validate(m);
  if (!err.empty()) return err;
  return m;
}

// z must hold at least kModelInputs values. A value equal to the threshold goes left, and ~next
// turns a leaf reference into its index, so next = -1 reads leaf 0.
double Model::raw_score(const double* z) const {
  double sum = 0;
  for (const Tree& t : trees) {
    if (t.split_feature.empty()) {
      sum += t.leaf_value[0];
      continue;
    }
    int32_t node = 0;
    while (true) {
      const auto i = static_cast<size_t>(node);
      const int32_t next = z[t.split_feature[i]] <= t.threshold[i] ? t.left[i] : t.right[i];
      if (next < 0) {
        sum += t.leaf_value[static_cast<size_t>(~next)];
        break;
      }
      node = next;
    }
  }
  return sum;
}

// Each step adds the change from the current node's internal_value to the child's value (internal
// or leaf) to the split feature. Along one path this telescopes to leaf minus root, so the outputs
// sum to raw_score(z) minus the roots' internal values; single-leaf trees add nothing. For
// example, root 0.1 → node 0.3 → leaf 0.2 credits +0.2 to the first feature and -0.1 to the
// second.
std::vector<double> Model::contributions(const double* z) const {
  std::vector<double> out(kModelInputs, 0.0);
  for (const Tree& t : trees) {
    if (t.split_feature.empty()) continue;
    int32_t node = 0;
    while (true) {
      const auto i = static_cast<size_t>(node);
      const uint32_t f = t.split_feature[i];
      const int32_t next = z[f] <= t.threshold[i] ? t.left[i] : t.right[i];
      const double child = next < 0 ? t.leaf_value[static_cast<size_t>(~next)] : t.internal_value[static_cast<size_t>(next)];
      out[f] += child - t.internal_value[i];
      if (next < 0) break;
      node = next;
    }
  }
  return out;
}

// The logistic curve: with a = 1 and b = 0, a raw score of 0 gives 0.5.
double Model::calibrate(double raw) const { return 1.0 / (1.0 + std::exp(-(calibration.a * raw + calibration.b))); }

const Model& MODEL() {
  // The lambda runs on the first call only. If it throws, the static stays uninitialised and the
  // next call tries again, by the rules for function-local statics.
  static const Model model = [] {
    auto parsed = Model::parse(resources::ai_detector_model());
    if (auto* err = std::get_if<std::string>(&parsed)) {
      throw InternalFault("embedded data/ai_detector/model.json: " + *err);
    }
    return std::move(std::get<Model>(parsed));
  }();
  return model;
}

}  // namespace selvo::ai_detector
