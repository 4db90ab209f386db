// Writes, during the build, the scene that the GL tests embed at demo-scene paths of the start
// window: two cubes, side by side, through the program's own scene writer.

#include "Memory/Shared.h"
#include "Scene/Base/Material.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <QCoreApplication>

#include <cstdio>

// The program's singletons live until exit; they are not leaks of this short run.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s scene.tvs\n", argv[0]);
        return 2;
    }
    tav::Scene& scene = tav::Scene::instance();
    scene.clearScene(false);
    for (double x : {-1.0, 1.0}) {
        const Shared<tav::Element> cube(tav::makeCubeMesh(false));
        scene.root->addChild(new tav::Tool(cube, translationTransform(dvec3(x, 0, 0)), mat34(), tav::Material()));
    }
    const bool written = scene.saveScene(argv[1]);
    // The tools go before the program-wide registries they are listed in.
    scene.clearScene(true);
    return written ? 0 : 1;
}
