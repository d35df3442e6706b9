#include "platform/linux/UniqueFd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace platform;

namespace {

// A pipe whose write end the test hands out: the read end sees its end once every copy of it is closed.
class Pipe {
public:
    Pipe() {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            m_read = ends[0];
            m_write = ends[1];
        }
    }
    ~Pipe() { ::close(m_read); }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int writeEnd() const { return m_write; }
    bool writeEndClosed() const {
        char byte = 0;
        return ::read(m_read, &byte, 1) == 0;
    }

private:
    int m_read = -1;
    int m_write = -1;
};

TEST(UniqueFdTest, ClosesItsDescriptorOnceWhenItGoes) {
    Pipe pipe;
    ASSERT_GE(pipe.writeEnd(), 0);
    {
        const UniqueFd owner(pipe.writeEnd());
        EXPECT_EQ(owner.get(), pipe.writeEnd());
        EXPECT_TRUE(owner);
        EXPECT_FALSE(pipe.writeEndClosed());
    }
    EXPECT_TRUE(pipe.writeEndClosed());
    EXPECT_FALSE(UniqueFd());
}

TEST(UniqueFdTest, MovesHandTheDescriptorOverAndLeaveTheSourceEmpty) {
    Pipe first;
    Pipe second;
    UniqueFd target;
    {
        UniqueFd source(first.writeEnd());
        UniqueFd moved(std::move(source));
        EXPECT_EQ(source.get(), -1);
        target = UniqueFd(second.writeEnd());
        target = std::move(moved);
        EXPECT_EQ(moved.get(), -1);
        // The descriptor the target held before is closed by the assignment.
        EXPECT_TRUE(second.writeEndClosed());
    }
    // The emptied sources did not close what the target holds now.
    EXPECT_EQ(target.get(), first.writeEnd());
    EXPECT_FALSE(first.writeEndClosed());
    UniqueFd& same = target;
    target = std::move(same);
    EXPECT_FALSE(first.writeEndClosed());
    target.reset();
    EXPECT_TRUE(first.writeEndClosed());
}

TEST(UniqueFdTest, ReleaseHandsTheDescriptorToTheCaller) {
    Pipe pipe;
    int released = -1;
    {
        UniqueFd owner(pipe.writeEnd());
        released = owner.release();
        EXPECT_FALSE(owner);
    }
    EXPECT_EQ(released, pipe.writeEnd());
    EXPECT_FALSE(pipe.writeEndClosed());
    UniqueFd again(released);
    again.reset(released); // taking the same descriptor again keeps it open
    EXPECT_FALSE(pipe.writeEndClosed());
}

} // namespace
