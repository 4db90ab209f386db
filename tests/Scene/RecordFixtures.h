#pragma once

// Fixtures of the scene-record tests: bytes built field by field from the record tables, a file
// that holds them opened as the reader's input, the scene version of a test, and the log lines a
// test caused.

#include "Communicate.h"
#include "Math/Matrix3.h"
#include "Scene/Base/Element.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneLoadFlags.h"
#include "Support/ByteWriter.h"

#include <QSignalSpy>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tav::test {

// Bytes written to a temporary file and opened as the reader's input.
class RecordFile {
public:
    explicit RecordFile(const std::string& bytes)
    {
        EXPECT_TRUE(file.open());
        file.write(bytes.data(), qint64(bytes.size()));
        file.close();
        in = std::make_unique<FileInput>(file.fileName());
        EXPECT_TRUE(in->isOpen());
    }

    FileInput& input() { return *in; }

private:
    QTemporaryFile file;
    std::unique_ptr<FileInput> in;
};

// The scene version and load flags for the lifetime of the scope; restored after it.
class SceneVersion {
public:
    explicit SceneVersion(int32_t version, bool headerless = false)
        : savedVersion(sceneFileVersion), savedSwitch(headerlessLayoutSwitch)
    {
        sceneFileVersion = version;
        headerlessLayoutSwitch = headerless;
        elementErrorFlag = false;
        discardedElementCount = 0;
    }
    ~SceneVersion()
    {
        sceneFileVersion = savedVersion;
        headerlessLayoutSwitch = savedSwitch;
        elementErrorFlag = false;
        olderRevolutionRecordFlag = false;
    }
    SceneVersion(const SceneVersion&) = delete;
    SceneVersion& operator=(const SceneVersion&) = delete;

private:
    int32_t savedVersion;
    bool savedSwitch;
};

// The log lines emitted while it lives, as text.
class LogLines {
public:
    LogLines() : spy(&Communicate::instance(), &Communicate::LogInfo) {}

    std::vector<std::string> texts() const
    {
        std::vector<std::string> lines;
        for (const QList<QVariant>& line : spy)
            lines.push_back(line.at(0).toString().toStdString());
        return lines;
    }
    int count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : texts())
            n += line == text ? 1 : 0;
        return n;
    }

private:
    QSignalSpy spy;
};

// What an element's save writes.
inline std::string savedRecord(const Element& element, const ElementIndexMap& elements = ElementIndexMap())
{
    std::ostringstream out;
    element.save(out, elements);
    return out.str();
}

// A record frame around a body: tag and size, which counts the 8 header bytes in files from
// 20170421 on (the current scene version decides).
inline std::string framed(uint32_t tag, const std::string& body)
{
    const size_t header = sceneFileVersion >= SIZES_COUNT_HEADER_VERSION ? 8 : 0;
    return ByteWriter().u32(tag).i32(int32_t(body.size() + header)).raw(body).bytes();
}

} // namespace tav::test
