#pragma once

// The large meshes of the mesh benchmarks: the OBJ file named by the environment variable
// VANDRELIS_SCAN_MESH when it can be read (vertices and faces only), else a generated grid or sphere;
// and the statistic the benchmarks report beside mean and median.

#include "Scene/Elements/Mesh/Mesh.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tav::bench {

// n x n quads, or 2 n x n triangles, in the xy-plane with a gentle bump, so normals vary.
inline std::unique_ptr<Mesh> gridMesh(int n, bool triangles)
{
    auto mesh = std::make_unique<Mesh>(0);
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            mesh->addVertex(vec3(float(x), float(y), float((x * 7 + y * 3) % 5) * 0.1f));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x;
            const int b = a + 1, c = a + n + 2, d = a + n + 1;
            if (triangles) {
                mesh->addFace(std::vector<int>{a, b, c});
                mesh->addFace(std::vector<int>{a, c, d});
            } else {
                mesh->addFace(std::vector<int>{a, b, c, d});
            }
        }
    }
    mesh->changed(1);
    return mesh;
}

// A closed sphere of radius 1: a cube with n x n quads per side pushed onto the sphere, each quad
// split into two triangles (12 n^2 triangles, all facing outwards).
inline std::unique_ptr<Mesh> sphereMesh(int n)
{
    auto mesh = std::make_unique<Mesh>(0);
    const int side = n + 1;
    std::vector<int> index(size_t(side) * side * side, -1);
    const auto vertex = [&](int x, int y, int z) {
        int& i = index[(size_t(x) * side + size_t(y)) * side + size_t(z)];
        if (i < 0)
            i = mesh->addVertex(normalizedVec3f(vec3(float(x), float(y), float(z)) * (2.0f / float(n)) - vec3(1.0f)));
        return i;
    };
    // Side k of the cube: axis k fixed at 0 or n, the other two running over the side's lattice.
    for (int axis = 0; axis < 3; ++axis) {
        for (int level : {0, n}) {
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            const bool flip = level == 0;
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    int corners[4];
                    const int steps[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    for (int c = 0; c < 4; ++c) {
                        int p[3];
                        p[axis] = level;
                        p[u] = i + steps[c][0];
                        p[w] = j + steps[c][1];
                        corners[c] = vertex(p[0], p[1], p[2]);
                    }
                    if (flip)
                        std::swap(corners[1], corners[3]);
                    mesh->addFace(std::vector<int>{corners[0], corners[1], corners[2]});
                    mesh->addFace(std::vector<int>{corners[0], corners[2], corners[3]});
                }
            }
        }
    }
    mesh->changed(1);
    return mesh;
}

// The "v" and "f" lines of an OBJ file (face corners "i", "i/t", "i/t/n" or "i//n", 1-based or
// negative); null when the file cannot be read or has no face.
inline std::unique_ptr<Mesh> objMesh(const char* path)
{
    std::ifstream in(path);
    if (!in)
        return nullptr;
    auto mesh = std::make_unique<Mesh>(0);
    std::string line, word;
    std::vector<int> corners;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        fields >> word;
        if (word == "v") {
            vec3 p;
            fields >> p.x >> p.y >> p.z;
            mesh->addVertex(p);
        } else if (word == "f") {
            corners.clear();
            while (fields >> word) {
                const int index = std::atoi(word.c_str());
                corners.push_back(index < 0 ? int(mesh->verts.size()) + index : index - 1);
            }
            mesh->addFace(corners);
        }
    }
    if (mesh->faces.empty())
        return nullptr;
    mesh->changed(1);
    return mesh;
}

// The mesh VANDRELIS_SCAN_MESH names when it is a readable OBJ file, else null.
inline std::unique_ptr<Mesh> scanMesh()
{
    const char* path = std::getenv("VANDRELIS_SCAN_MESH");
    return path ? objMesh(path) : nullptr;
}

// The scanned mesh when VANDRELIS_SCAN_MESH names a readable OBJ file, else the grid.
inline std::unique_ptr<Mesh> benchmarkMesh(int n, bool triangles)
{
    if (auto mesh = scanMesh())
        return mesh;
    return gridMesh(n, triangles);
}

// The "min" statistic of repeated runs (--benchmark_repetitions): on a shared machine the fastest
// run is the one least disturbed by other work.
inline double smallest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

} // namespace tav::bench
