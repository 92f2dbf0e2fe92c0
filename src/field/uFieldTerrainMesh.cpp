// Building the world map's mesh in place: the bridge pieces, the shaped coasts and the sea's own rules, the
// special chips that reset their corners, then the flat flags and the four normals of every cell.
#include "core/uGeometry.h"
#include "field/uFieldTerrain.h"
#include "field/uMapFile.h"

namespace field {

using render::TTerrainCell;

namespace {

constexpr uint8_t BridgeFirst = 110, BridgeLast = 119;
constexpr uint8_t BridgeSpan = 110, BridgeUp = 111, BridgeDown = 112;
constexpr uint8_t BridgeBroken = 119;
// How far a bridge piece pulls a vertex up or down, and a coast corner moves.
constexpr int32_t BridgeLift = 28, CoastStep = 8;

bool IsBridge(uint8_t chip) {
    return chip >= BridgeFirst && chip <= BridgeLast;
}

void MoveX(TTerrainCell& c, int32_t by) {
    c.ShiftX = int8_t(c.ShiftX + by);
}

void MoveY(TTerrainCell& c, int32_t by) {
    c.ShiftY = int8_t(c.ShiftY + by);
}

void ResetShifts(TTerrainCell& c) {
    c.ShiftX = c.ShiftY = 0;
}

// A cell and its neighbours by offset, through the wrap of CellColumn and CellRow.
class TNeighbourhood {
public:
    TNeighbourhood(const TWorldTerrain& terrain, TTerrainPlane& plane, int32_t x, int32_t y)
        : Terrain(terrain), Plane(plane), X(x), Y(y) {}
    TTerrainCell& operator()(int32_t dx, int32_t dy) const {
        return Plane.At(Terrain.CellColumn(X, dx), Terrain.CellRow(Y, dy));
    }

private:
    const TWorldTerrain& Terrain;
    TTerrainPlane& Plane;
    int32_t X, Y;
};

// The pieces of a bridge: the chips 111 and 112 pull their vertices up and down, and with the bridge completed
// (switch 58) every piece takes the picture of its place in the row.
void BridgeRules(const TNeighbourhood& at, bool completed) {
    TTerrainCell& centre = at(0, 0);
    TTerrainCell& left = at(-1, 0);
    TTerrainCell& right = at(1, 0);
    switch (centre.Chip) {
    case BridgeUp:
        MoveY(at(0, 1), -BridgeLift);
        if (!completed) {
            if (!IsBridge(right.Chip)) {
                MoveY(at(1, 1), -BridgeLift);
                right.Chip = BridgeBroken;
            }
        } else if (IsBridge(left.Chip)) {
            if (left.Chip == BridgeBroken) {
                centre.Chip = 117;
                MoveY(at(1, 1), -BridgeLift);
                right.Chip = BridgeBroken;
            } else {
                centre.Chip = BridgeBroken;
            }
        } else {
            centre.Chip = 114;
        }
        break;
    case BridgeDown:
        MoveY(centre, BridgeLift);
        if (!completed) {
            if (!IsBridge(right.Chip)) {
                MoveY(right, BridgeLift);
                right.Chip = BridgeBroken;
            }
        } else if (IsBridge(left.Chip)) {
            if (IsBridge(right.Chip)) {
                centre.Chip = BridgeBroken;
            } else {
                centre.Chip = 118;
                MoveY(right, BridgeLift);
                right.Chip = BridgeBroken;
            }
        } else {
            centre.Chip = 115;
        }
        break;
    case BridgeSpan:
        if (completed) centre.Chip = IsBridge(left.Chip) ? (IsBridge(right.Chip) ? BridgeBroken : 116) : 113;
        break;
    default:
        break;
    }
}

// Where the cell and two of its side neighbours have one height and the diagonal between those neighbours
// another, the neighbours' corners move along the coast.
void CoastRules(const TNeighbourhood& at) {
    const int8_t h = at(0, 0).Height;
    const auto equal = [&](int32_t dx, int32_t dy) { return at(dx, dy).Height == h; };
    const auto step = [](bool first) { return first ? CoastStep : -CoastStep; };
    if (equal(1, 0) && equal(0, 1) && !equal(1, 1)) {
        MoveY(at(1, 0), step(equal(2, 0)));
        MoveX(at(0, 1), step(equal(0, 2)));
    }
    if (equal(-1, 0) && equal(0, 1) && !equal(-1, 1)) {
        MoveY(at(-1, 0), step(equal(-2, 0)));
        MoveX(at(0, 1), step(!equal(0, 2)));
    }
    if (equal(1, 0) && equal(0, -1) && !equal(1, -1)) {
        MoveY(at(1, 0), step(!equal(2, 0)));
        MoveX(at(0, -1), step(equal(0, -2)));
    }
    if (equal(-1, 0) && equal(0, -1) && !equal(-1, -1)) {
        MoveY(at(-1, 0), step(!equal(-2, 0)));
        MoveX(at(0, -1), step(!equal(0, -2)));
    }
}

// The sea floor's edge against the sea level 0, by the heights of the cell (e), its right neighbour (r), the
// cell below (l) and the one right-below (q).
void SeaRules(const TNeighbourhood& at) {
    TTerrainCell& centre = at(0, 0);
    TTerrainCell& right = at(1, 0);
    TTerrainCell& below = at(0, 1);
    const int8_t e = centre.Height, r = right.Height, l = below.Height, q = at(1, 1).Height;
    if (e == 0 && r == 0 && l > 0 && q > 0)
        MoveY(centre, CoastStep);
    else if (e == 0 && r == 0 && l > 0 && q == 0)
        MoveY(centre, CoastStep);
    else if (e == 0 && r > 0 && l == 0 && q > 0)
        MoveX(centre, CoastStep);
    else if (e > 0 && r == 0 && l > 0 && q == 0)
        MoveX(right, -CoastStep);
    else if (e == 0 && r > 0 && l == 0 && q == 0)
        MoveX(centre, CoastStep);
    else if (e > 0 && r > 0 && l == 0 && q == 0)
        MoveY(below, -CoastStep);
    else if (e > 0 && r == 0 && l == 0 && q == 0) {
        MoveX(right, -CoastStep);
        MoveY(below, -CoastStep);
    }
}

} // namespace

void TWorldTerrain::BuildTerrainMesh(bool bridgeCompleted) {
    // The planes need a header of at least three columns and rows, as the reader leaves it.
    if (Map.Width < 2 || Map.Height < 2 || Map.Width >= MapSide || Map.Height >= MapSide) return;
    for (TTerrainPlane* plane : {&LandCells, &SeaCells}) {
        FirstPass(*plane, plane == &SeaCells, bridgeCompleted);
        SecondPass(*plane);
        ThirdPass(*plane);
    }
}

void TWorldTerrain::FirstPass(TTerrainPlane& plane, bool sea, bool bridgeCompleted) {
    for (int32_t y = 0; y <= Map.Height; ++y)
        for (int32_t x = 0; x <= Map.Width; ++x) {
            const TNeighbourhood at(*this, plane, x, y);
            bool bridge = false;
            for (int32_t dy = -1; dy <= 1 && !bridge; ++dy)
                for (int32_t dx = -1; dx <= 1 && !bridge; ++dx)
                    bridge = IsBridge(at(dx, dy).Chip);
            if (bridge) {
                BridgeRules(at, bridgeCompleted);
                continue;
            }
            CoastRules(at);
            if (sea) SeaRules(at);
        }
}

void TWorldTerrain::SecondPass(TTerrainPlane& plane) {
    for (int32_t y = 0; y <= Map.Height; ++y)
        for (int32_t x = 0; x <= Map.Width; ++x) {
            const TNeighbourhood at(*this, plane, x, y);
            TTerrainCell& c = at(0, 0);
            const bool flatten = c.Chip == 4 || (c.Chip >= 90 && c.Chip <= 92);
            const bool takeRight = c.Chip == 102 || c.Chip == 103;
            if (!flatten && !takeRight) continue;
            for (TTerrainCell* k : {&c, &at(1, 0), &at(0, 1), &at(1, 1)})
                ResetShifts(*k);
            if (takeRight) c.Height = at(1, 0).Height;
        }
}

void TWorldTerrain::ThirdPass(TTerrainPlane& plane) {
    for (int32_t y = 0; y <= Map.Height; ++y)
        for (int32_t x = 0; x <= Map.Width; ++x) {
            const TNeighbourhood at(*this, plane, x, y);
            const TTerrainCell* k[4] = {&at(0, 0), &at(1, 0), &at(0, 1), &at(1, 1)};
            TTerrainCell& c = at(0, 0);
            c.Flat = k[0]->Height == k[1]->Height && k[0]->Height == k[2]->Height && k[0]->Height == k[3]->Height;
            const int32_t lx[4] = {k[0]->ShiftX, CellSize + k[1]->ShiftX, k[2]->ShiftX, CellSize + k[3]->ShiftX};
            const int32_t ly[4] = {k[0]->ShiftY, k[1]->ShiftY, CellSize + k[2]->ShiftY, CellSize + k[3]->ShiftY};
            // Eight pixels make one unit across, and the plane's rows run away from the viewer.
            core::TVec3 v[4];
            for (int32_t i = 0; i < 4; ++i)
                v[i] = core::TVec3{float(lx[i]) / 8.0f, float(k[i]->Height), -float(ly[i]) / 8.0f};
            const float cx = float(lx[0] + lx[1] + lx[2] + lx[3]) / 4.0f;
            const float cy = float(ly[0] + ly[1] + ly[2] + ly[3]) / 4.0f;
            const core::TVec3 centre{
                cx / 8.0f, render::TerrainCentreHeight(k[0]->Height, k[1]->Height, k[2]->Height, k[3]->Height),
                -cy / 8.0f};
            for (int32_t t = 0; t < 4; ++t)
                c.Normals[t] = core::TriangleNormal(centre, v[TriangleCorners[t][0]], v[TriangleCorners[t][1]]);
        }
}

} // namespace field
