/*
 * Fuses a dense and a sparse ranking by reciprocal rank. A map from id to its position in the
 * output accumulates each id's contributions in first-appearance order, dense list first; a stable
 * sort by score then orders the result.
 */
#include "embeddings/rank_fusion.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace selvo {

std::vector<FusedResult> reciprocal_rank_fusion(const std::vector<RankedItem>& dense,
                                                const std::vector<RankedItem>& sparse, float k, float alpha) {
  std::vector<FusedResult> out;
  std::unordered_map<uint64_t, size_t> position;
  position.reserve(dense.size() + sparse.size());
  auto add = [&](const std::vector<RankedItem>& list, float weight) {
    for (size_t r = 0; r < list.size(); ++r) {
      // Example: k = 60 gives 1/61 ≈ 0.0164 at position 0; an id first in both lists with alpha 1
      // scores 2/61.
      const float contribution = weight / (k + static_cast<float>(r) + 1.0f);
      // An id repeated within one list adds once for each position.
      auto [it, inserted] = position.try_emplace(list[r].first, out.size());
      if (inserted) out.emplace_back(list[r].first, 0.0f);
      out[it->second].second += contribution;
    }
  };
  add(dense, 1.0f);
  add(sparse, alpha);
  // Highest first; a NaN score (possible only with a negative k) sorts last.
  std::stable_sort(out.begin(), out.end(), [](const FusedResult& a, const FusedResult& b) {
    if (std::isnan(b.second)) return !std::isnan(a.second);
    return a.second > b.second;
  });
  return out;
}

}  // namespace selvo
