#pragma once
// Lists for work that runs often and can nest: switching an object on runs callbacks that switch
// other objects. Each nesting level takes a list of its own; a list given back is cleared but
// keeps its room, so the work allocates nothing once the lists have been that long.
//
//   auto lease = scratch.Take();
//   lease.list.push_back(...);   // given back when the lease ends

#include <cstddef>
#include <deque>
#include <vector>

namespace Zelvo::Platform {

template <typename T>
class ScratchLists {
public:
    class Lease {
    public:
        std::vector<T>& list;
        ~Lease() {
            list.clear();
            --owner_.depth_;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

    private:
        friend class ScratchLists;
        Lease(ScratchLists& owner, std::vector<T>& l) : list(l), owner_(owner) {}
        ScratchLists& owner_;
    };

    // A deque keeps the lists of the outer levels in place while a deeper level adds one.
    Lease Take() {
        if (depth_ == lists_.size()) lists_.emplace_back();
        std::vector<T>& l = lists_[depth_++];
        l.clear();
        return Lease(*this, l);
    }

private:
    std::deque<std::vector<T>> lists_;
    size_t depth_ = 0;
};

}  // namespace Zelvo::Platform
