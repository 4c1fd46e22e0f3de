#pragma once

#include <memory>
#include <utility>

namespace testsupport {

// A repository acquired by a test, given back when the holder goes (or at
// release()), so a failed assertion never leaves it registered.
template <typename Repo>
class HeldRepo
{
public:
    explicit HeldRepo(std::shared_ptr<Repo> repo) : _repo(std::move(repo)) {}
    ~HeldRepo() { release(); }
    HeldRepo(const HeldRepo &) = delete;
    HeldRepo &operator=(const HeldRepo &) = delete;
    Repo *operator->() const { return _repo.get(); }
    Repo &operator*() const { return *_repo; }
    void release()
    {
        if (_repo)
            std::exchange(_repo, nullptr)->release();
    }

private:
    std::shared_ptr<Repo> _repo;
};

} // namespace testsupport
