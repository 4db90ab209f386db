/*
 * Supplies the text of shader includes and keeps the include lists of code objects in step with
 * the user includes. File texts come from the cache or the disk; a worker can collect them
 * beforehand with readNamedIncludeFiles, which touches no shared state, and hand them over through
 * addTexts. User includes are addressed by position, so removing one renumbers the keys of those
 * after it.
 */
#include "OpenGL/Shaders/ShaderIncludeManager.h"

#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Shaders/ShaderText.h"
#include "RegularFile.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <unordered_set>

namespace tav {

namespace {

void removeKey(std::deque<std::string>& keys, const std::string& key)
{
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
}

void renameKey(std::deque<std::string>& keys, const std::string& from, const std::string& to)
{
    std::replace(keys.begin(), keys.end(), from, to);
}

} // namespace

bool readIncludeFile(const std::string& path, std::string& text)
{
    QByteArray bytes;
    if (readRegularFile(QString::fromStdString(path), MAX_INCLUDE_FILE_BYTES, bytes) != FileRefusal::None)
        return false;
    // Only "\r\n" pairs are changed; a lone "\r" stays in the text.
    text = bytes.replace("\r\n", "\n").toStdString();
    return true;
}

IncludeTexts readNamedIncludeFiles(const std::vector<std::string>& codes)
{
    constexpr int64_t MAX_READ_BYTES = MAX_INCLUDE_FILE_BYTES * 4;
    IncludeTexts read;
    std::deque<std::string> waiting(codes.begin(), codes.end());
    std::unordered_set<std::string> named;
    int64_t readBytes = 0;
    while (!waiting.empty()) {
        const QString code = QString::fromStdString(waiting.front());
        waiting.pop_front();
        for (const QString& line : code.split('\n')) {
            const std::string name = includedName(line).toStdString();
            // The name is noted before the file is read, so files that include each other end the
            // search, and an unreadable one is tried only once.
            if (name.empty() || name[0] == '?' || !named.insert(name).second)
                continue;
            std::string text;
            if (!readIncludeFile(name, text))
                continue;
            readBytes += int64_t(text.size());
            // The limit is 64 MiB in total. The text that crosses it is dropped, and what was
            // gathered before it is returned.
            if (readBytes > MAX_READ_BYTES)
                return read;
            // The queue gets a copy first, since the next line moves the text away; its own
            // "#include" lines are searched in a later round.
            waiting.push_back(text);
            read.emplace(name, std::move(text));
        }
    }
    return read;
}

void ShaderIncludeManager::addTexts(IncludeTexts read)
{
    for (auto& [name, text] : read)
        texts.try_emplace(includeKey(name, false), std::move(text));
}

std::string ShaderIncludeManager::getText(const std::string& name)
{
    if (name.empty())
        return std::string();
    if (name[0] == '?') {
        const int32_t index = indexOf(name);
        if (index < 0 || size_t(index) >= includes.size())
            return std::string();
        return includes[size_t(index)].text;
    }
    const std::string key = includeKey(name, false);
    const auto cached = texts.find(key);
    if (cached != texts.end())
        return cached->second;
    std::string text;
    if (!readIncludeFile(name, text))
        return std::string();
    return texts[key] = std::move(text);
}

int32_t ShaderIncludeManager::indexOf(const std::string& name)
{
    // "?Common 12" gives 12 and "Common x" gives 0. An empty name splits into one empty word and
    // gives -1.
    const QString last = QString::fromStdString(name).split(' ').last();
    if (last.isEmpty())
        return -1;
    return last.toInt();
}

std::string ShaderIncludeManager::includeKey(const std::string& name, bool user) { return user ? "?" + name : name; }

std::string ShaderIncludeManager::includeNameFromKey(const std::string& key)
{
    return !key.empty() && key[0] == '?' ? key.substr(1) : key;
}

std::string ShaderIncludeManager::userIncludeKey(int32_t index)
{
    return includeKey("Common " + std::to_string(index), true);
}

void ShaderIncludeManager::remove(int32_t index)
{
    const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
    if (index < 0 || size_t(index) >= includes.size())
        return;
    const std::string removedKey = userIncludeKey(index);
    for (ShaderCode* user : includes[size_t(index)].users) {
        removeKey(user->vertexIncludes, removedKey);
        removeKey(user->includes, removedKey);
        // Runs with the tables' mutex held, so an override of requestRecompile that locked it
        // would deadlock.
        user->requestRecompile();
    }
    // Goes upwards so that each new key is already free. After removing 1, key 2 becomes 1 and
    // then 3 becomes 2; in the opposite order, a list holding both 2 and 3 would end with 1 twice.
    for (size_t later = size_t(index) + 1; later < includes.size(); ++later) {
        const std::string from = userIncludeKey(int32_t(later)), to = userIncludeKey(int32_t(later) - 1);
        for (ShaderCode* user : includes[later].users) {
            renameKey(user->vertexIncludes, from, to);
            renameKey(user->includes, from, to);
            user->requestRecompile();
        }
    }
    // Comes last because both loops read the user sets by their old positions; the later includes
    // move down together with their users.
    includes.erase(includes.begin() + index);
}

} // namespace tav
