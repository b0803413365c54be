// Reciprocal rank fusion of a dense and a sparse ranking: the item at
// 0-based position r adds 1 / (k + r + 1) (times alpha for the sparse list)
// to its id's score; only positions count, the scores given are ignored.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace selvo {

using RankedItem = std::pair<uint64_t, float>;  // id, score (unused)
using FusedResult = std::pair<uint64_t, float>;  // id, fused score

// Every id of either list with its fused score, highest first; ids with
// equal scores keep the order in which they first appear (dense list
// first).
std::vector<FusedResult> reciprocal_rank_fusion(const std::vector<RankedItem>& dense,
                                                const std::vector<RankedItem>& sparse, float k = 60.0f,
                                                float alpha = 1.0f);

}  // namespace selvo
