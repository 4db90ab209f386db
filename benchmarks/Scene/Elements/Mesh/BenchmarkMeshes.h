#pragma once

// The large meshes of the mesh benchmarks: the OBJ file named by the environment variable
// VANDRELIS_SCAN_MESH when it can be read (vertices and faces only), else a generated grid.

#include "Scene/Elements/Mesh/Mesh.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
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

// The scanned mesh when VANDRELIS_SCAN_MESH names a readable OBJ file, else the grid.
inline std::unique_ptr<Mesh> benchmarkMesh(int n, bool triangles)
{
    if (const char* path = std::getenv("VANDRELIS_SCAN_MESH"))
        if (auto mesh = objMesh(path))
            return mesh;
    return gridMesh(n, triangles);
}

} // namespace tav::bench
