#pragma once

// A folder of its own for the tests of the shader XML files, with small images made in it and the
// texture cache's entries for them, and whole files written and read back.

#include "OpenGL/Passes/TextureManager.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tav::test {

class ShaderFileTest : public ::testing::Test {
protected:
    std::string path(const QString& name) const { return folder.filePath(name).toStdString(); }

    // The cache's texture for the file under its canonical path, the key a reader asks for.
    Shared<Texture> cached(const QString& name) const
    {
        return cache.get(QFileInfo(folder.filePath(name)).canonicalFilePath().toStdString(), GL_REPEAT, GL_LINEAR);
    }
    // A small image of one colour made with its folders, as the cache gives it.
    Shared<Texture> image(const QString& name, Qt::GlobalColor colour = Qt::green) const
    {
        const QString file = folder.filePath(name);
        QDir().mkpath(QFileInfo(file).path());
        QImage picture(4, 4, QImage::Format_RGBA8888);
        picture.fill(colour);
        EXPECT_TRUE(picture.save(file));
        return cached(name);
    }
    Shared<Texture> missingTexture() const { return cache.get(std::string(), GL_REPEAT, GL_LINEAR); }

    void write(const QString& name, const std::string& text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const QString& name) const
    {
        std::ostringstream text;
        text << std::ifstream(path(name), std::ios::binary).rdbuf();
        return text.str();
    }

    TextureManager& cache = TextureManager::instance();
    QTemporaryDir folder;
};

} // namespace tav::test
