#pragma once

// A process-wide object that stays injectable: the T made last over a real store is the shared
// one (instance()). Before any is made, and after the last is gone, a T made without a store
// serves, keeping its state for this run only.
template<typename T> class SharedInstance
{
public:
    [[nodiscard]] static T &instance()
    {
        if (SharedInstance *made = lastMade())
            return static_cast<T &>(*made);
        static T runOnly;
        return runOnly;
    }

    SharedInstance(const SharedInstance &) = delete;
    SharedInstance &operator=(const SharedInstance &) = delete;

protected:
    enum class Sharing { shared, runOnly };

    explicit SharedInstance(Sharing sharing)
    {
        if (sharing == Sharing::shared)
            lastMade() = this;
    }
    ~SharedInstance()
    {
        if (lastMade() == this)
            lastMade() = nullptr;
    }

private:
    [[nodiscard]] static SharedInstance *&lastMade()
    {
        static SharedInstance *made = nullptr;
        return made;
    }
};
