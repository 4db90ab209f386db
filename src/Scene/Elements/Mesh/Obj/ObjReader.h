#pragma once

// Reading Wavefront OBJ text into meshes, the subset this program exchanges: "v" lines give a
// vertex (three coordinates; a missing or unreadable one reads as 0) and "f" lines a face. Every
// other line is ignored; "vn" lines are only counted, so that relative normal numbers resolve.
//
// A face part is v, v/t, v//n or v/t/n; only the vertex number and, in the forms with three
// sub-parts, the normal number are used. Numbers are file-wide and count from 1; a negative one
// counts back from the line (-1 is the vertex, or normal, defined last). A part whose vertex number
// is unreadable or 0, or repeats one already in the face, is left out. A face naming a vertex that
// does not exist (yet), or left with fewer than three corners, is skipped; one warning gives the
// count of skipped faces per file.
//
// The file is outside input: it is mapped, never copied whole, and read in blocks that every core
// parses in parallel; what a block holds lives only until its faces are built. An object that
// would need more vertices than a mesh can index stops the reading with an error: its mesh is
// marked invalid.

#include "Math/Box.h"

#include <memory>
#include <string>
#include <vector>

namespace tav {

class Mesh;

class ObjReader {
public:
    // With a target every vertex and face of the file goes into it; without one each object
    // becomes a new mesh in `meshes`: an object begins at a "v" line that follows an "f" line (or at
    // the first "v" line), and its face numbers lose the count of the vertices before it.
    ObjReader(bool ignoreNormals, Mesh* target);

    // Reads the file and finishes every mesh it filled (Mesh::finishImport, mode 2). False when the
    // file cannot be opened.
    bool read(const std::string& path);

    // The new meshes, in file order (without a target).
    std::vector<std::unique_ptr<Mesh>> meshes;
    // Widened by every vertex read.
    Box box;

private:
    bool ignoreNormals;
    Mesh* target;
};

// Every object of the file as a new mesh (ObjReader without a target), and the box widened by
// every vertex. Empty when the file cannot be opened.
std::vector<std::unique_ptr<Mesh>> readObjMeshes(const std::string& path, Box& box, bool ignoreNormals);

} // namespace tav
