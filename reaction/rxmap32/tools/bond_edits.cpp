// Bond edits of one product record. Product bonds are named by their
// product atoms, educt bonds by component and atom; an atom that is not
// mapped into the product is named by its element only.
#include "reaction/rxmap32/tools/bond_edits.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

namespace rxreport {

namespace {

int orderOf(const RefMolecule& m, int a, int b) {
  for (const auto& bd : m.bonds)
    if ((bd[0] == a && bd[1] == b) || (bd[0] == b && bd[1] == a)) return bd[2];
  return 0;
}

// Bonds of six-membered rings drawn as alternating single and double bonds
// (fused rings included): their orders depend on which Kekulé form the
// drawing chose, so order changes among them are no edit.
std::set<std::pair<int, int>> kekuleRingBonds(const RefMolecule& m) {
  size_t n = m.symbols.size();
  std::vector<std::vector<std::pair<int, int>>> adj(n + 1);
  for (const auto& bd : m.bonds)
    if (bd[0] >= 1 && bd[1] >= 1 && static_cast<size_t>(bd[0]) <= n && static_cast<size_t>(bd[1]) <= n) {
      adj[static_cast<size_t>(bd[0])].push_back({bd[1], bd[2]});
      adj[static_cast<size_t>(bd[1])].push_back({bd[0], bd[2]});
    }
  std::vector<std::vector<int>> rings;
  std::set<std::vector<int>> seen;
  std::vector<int> path;
  std::function<void(int)> walk = [&](int a) {
    if (path.size() == 6) {
      for (const auto& nb : adj[static_cast<size_t>(a)])
        if (nb.first == path[0]) {
          std::vector<int> key = path;
          std::sort(key.begin(), key.end());
          if (seen.insert(key).second) rings.push_back(path);
        }
      return;
    }
    for (const auto& nb : adj[static_cast<size_t>(a)]) {
      if (nb.second > 2 || nb.first < path[0] || std::find(path.begin(), path.end(), nb.first) != path.end()) continue;
      path.push_back(nb.first);
      walk(nb.first);
      path.pop_back();
    }
  };
  for (size_t a = 1; a <= n; ++a) {
    path.assign(1, static_cast<int>(a));
    walk(static_cast<int>(a));
  }
  std::vector<uint8_t> aromaticAtom(n + 1, 0);
  std::vector<uint8_t> aromaticRing(rings.size(), 0);
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t r = 0; r < rings.size(); ++r) {
      if (aromaticRing[r]) continue;
      bool all = true;
      for (int a : rings[r]) {
        bool ok = false;
        for (const auto& nb : adj[static_cast<size_t>(a)])
          if (nb.second == 2 && (std::find(rings[r].begin(), rings[r].end(), nb.first) != rings[r].end() ||
                                 aromaticAtom[static_cast<size_t>(nb.first)]))
            ok = true;
        all = all && ok;
      }
      if (!all) continue;
      aromaticRing[r] = 1;
      for (int a : rings[r]) aromaticAtom[static_cast<size_t>(a)] = 1;
      changed = true;
    }
  }
  std::set<std::pair<int, int>> bonds;
  for (size_t r = 0; r < rings.size(); ++r)
    if (aromaticRing[r])
      for (size_t k = 0; k < 6; ++k) {
        int a = rings[r][k], b = rings[r][(k + 1) % 6];
        bonds.insert({std::min(a, b), std::max(a, b)});
      }
  return bonds;
}

bool heavy(const RefMolecule& m, int a) { return a >= 1 && static_cast<size_t>(a) <= m.symbols.size() && m.symbols[a - 1] != "H"; }

}  // namespace

std::multiset<std::string> bondEdits(const std::vector<const RefMolecule*>& mols,
                                     const std::vector<std::vector<int>>& maps) {
  std::multiset<std::string> edits;
  const RefMolecule& P = *mols[0];
  // Map number -> educt atom (component, atom).
  std::map<int, std::pair<int, int>> image;
  for (size_t c = 1; c < mols.size(); ++c)
    for (size_t a = 0; a < maps[c].size(); ++a)
      if (maps[c][a] > 0 && !image.count(maps[c][a])) image[maps[c][a]] = {static_cast<int>(c), static_cast<int>(a + 1)};
  auto eductOf = [&](int p) -> std::pair<int, int> {
    int m = p >= 1 && static_cast<size_t>(p) <= maps[0].size() ? maps[0][p - 1] : 0;
    auto it = image.find(m);
    return it == image.end() ? std::pair{0, 0} : it->second;
  };
  // Product atoms by their educt image.
  std::multimap<std::pair<int, int>, int> productsOf;
  for (size_t p = 1; p <= P.symbols.size(); ++p) {
    auto e = eductOf(static_cast<int>(p));
    if (e.first) productsOf.emplace(e, static_cast<int>(p));
  }
  std::set<std::pair<int, int>> ringP = kekuleRingBonds(P);
  std::vector<std::set<std::pair<int, int>>> ringE(mols.size());
  for (size_t c = 1; c < mols.size(); ++c) ringE[c] = kekuleRingBonds(*mols[c]);
  for (const auto& bd : P.bonds) {
    int p = bd[0], q = bd[1];
    if (!heavy(P, p) || !heavy(P, q)) continue;
    auto ep = eductOf(p), eq = eductOf(q);
    int old = ep.first && ep.first == eq.first ? orderOf(*mols[static_cast<size_t>(ep.first)], ep.second, eq.second) : 0;
    std::string name = std::to_string(std::min(p, q)) + "-" + std::to_string(std::max(p, q));
    if (old == 0)
      edits.insert("formed " + name);
    else if (old != bd[2] && !(ringP.count({std::min(p, q), std::max(p, q)}) &&
                               ringE[static_cast<size_t>(ep.first)].count(
                                   {std::min(ep.second, eq.second), std::max(ep.second, eq.second)})))
      edits.insert("order " + name + " " + std::to_string(old) + ">" + std::to_string(bd[2]));
  }
  for (size_t c = 1; c < mols.size(); ++c) {
    const RefMolecule& E = *mols[c];
    for (const auto& bd : E.bonds) {
      int a = bd[0], b = bd[1];
      if (!heavy(E, a) || !heavy(E, b)) continue;
      auto pa = productsOf.equal_range({static_cast<int>(c), a});
      auto pb = productsOf.equal_range({static_cast<int>(c), b});
      bool inA = pa.first != pa.second, inB = pb.first != pb.second;
      if (!inA && !inB) continue;
      bool kept = false;
      for (auto i = pa.first; i != pa.second; ++i)
        for (auto j = pb.first; j != pb.second; ++j)
          if (orderOf(P, i->second, j->second) > 0) kept = true;
      if (kept) continue;
      auto atomName = [&](int x, bool in) {
        return in ? std::to_string(c) + ":" + std::to_string(x) : E.symbols[static_cast<size_t>(x - 1)];
      };
      std::string s1 = atomName(a, inA), s2 = atomName(b, inB);
      edits.insert("broken " + std::min(s1, s2) + "-" + std::max(s1, s2));
    }
  }
  return edits;
}

}  // namespace rxreport
