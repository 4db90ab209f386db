#pragma once

// The program-wide values a test changes, taken as they were when kept and put back by restore.

#include <functional>
#include <vector>

namespace tav::test {

class SavedValues {
public:
    // `variable` as it is now, to be put back by restore.
    template <class T>
    void keep(T& variable)
    {
        restores.push_back([&variable, value = variable] { variable = value; });
    }
    // Puts every kept value back, the last kept first, and forgets them.
    void restore()
    {
        for (auto each = restores.rbegin(); each != restores.rend(); ++each)
            (*each)();
        restores.clear();
    }

private:
    std::vector<std::function<void()>> restores;
};

} // namespace tav::test
