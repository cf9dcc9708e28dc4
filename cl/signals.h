#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace cl_detail {
// One connection: the callback, and whether it is still connected.
template <typename Fn>
struct Connection {
    Fn callback;
    bool connected = true;
};

// Disconnects its connection when the last handle to it goes away.
struct SlotHolder {
    virtual ~SlotHolder() = default;
};

template <typename Fn>
struct SlotHolderFor : SlotHolder {
    explicit SlotHolderFor(std::shared_ptr<Connection<Fn>> c) : connection(std::move(c)) {}
    ~SlotHolderFor() override { connection->connected = false; }
    std::shared_ptr<Connection<Fn>> connection;
};

// The callbacks of one signal in connection order.
template <typename Fn>
class SignalBase {
public:
    // Connects fn; it stays connected while the returned holder lives.
    std::shared_ptr<SlotHolder> add(Fn fn)
    {
        prune();
        auto c = std::make_shared<Connection<Fn>>();
        c->callback = std::move(fn);
        connections_->push_back(c);
        return std::make_shared<SlotHolderFor<Fn>>(c);
    }

    // Calls every connected callback in connection order; a callback that is
    // disconnected during the call (its slot destroyed) is skipped.
    template <typename... Args>
    void call(Args&&... args) const
    {
        auto snapshot = *connections_;
        for (const auto& c : snapshot)
            if (c->connected) c->callback(args...);
    }

    // Number of callbacks still connected.
    std::size_t size() const
    {
        return static_cast<std::size_t>(
            std::count_if(connections_->begin(), connections_->end(), [](const auto& c) { return c->connected; }));
    }

private:
    void prune()
    {
        auto& v = *connections_;
        v.erase(std::remove_if(v.begin(), v.end(), [](const auto& c) { return !c->connected; }), v.end());
    }
    std::shared_ptr<std::vector<std::shared_ptr<Connection<Fn>>>> connections_ =
        std::make_shared<std::vector<std::shared_ptr<Connection<Fn>>>>();
};
} // namespace cl_detail

// A connection handle: the callback stays connected while a copy of it lives;
// destroying the last copy disconnects it. Default-constructed: connects nothing.
class CL_Slot {
public:
    CL_Slot() = default;
    explicit CL_Slot(std::shared_ptr<cl_detail::SlotHolder> holder) : holder_(std::move(holder)) {}
    // Disconnects now.
    void destroy() { holder_.reset(); }
    bool is_null() const { return !holder_; }

private:
    std::shared_ptr<cl_detail::SlotHolder> holder_;
};

// A signal without arguments.
class CL_Signal_v0 {
public:
    // Connects a member function of obj; obj must outlive the slot.
    template <typename C>
    CL_Slot connect(C* obj, void (C::*fn)())
    {
        return CL_Slot(base_.add([obj, fn] { (obj->*fn)(); }));
    }
    // Connects any callable.
    CL_Slot connect(std::function<void()> fn) { return CL_Slot(base_.add(std::move(fn))); }
    // Calls every connected callback in connection order.
    void invoke() const { base_.call(); }
    std::size_t size() const { return base_.size(); }

private:
    cl_detail::SignalBase<std::function<void()>> base_;
};

// A signal with one argument.
template <typename P1>
class CL_Signal_v1 {
public:
    template <typename C>
    CL_Slot connect(C* obj, void (C::*fn)(P1))
    {
        return CL_Slot(base_.add([obj, fn](P1 a) { (obj->*fn)(a); }));
    }
    CL_Slot connect(std::function<void(P1)> fn) { return CL_Slot(base_.add(std::move(fn))); }
    void invoke(P1 a) const { base_.call(a); }
    std::size_t size() const { return base_.size(); }

private:
    cl_detail::SignalBase<std::function<void(P1)>> base_;
};

// A signal with two arguments.
template <typename P1, typename P2>
class CL_Signal_v2 {
public:
    // Connects a member function of obj; obj must outlive the slot.
    template <typename C>
    CL_Slot connect(C* obj, void (C::*fn)(P1, P2))
    {
        return CL_Slot(base_.add([obj, fn](P1 a, P2 b) { (obj->*fn)(a, b); }));
    }
    // Connects any callable.
    CL_Slot connect(std::function<void(P1, P2)> fn) { return CL_Slot(base_.add(std::move(fn))); }
    // Calls every connected callback in connection order.
    void invoke(P1 a, P2 b) const { base_.call(a, b); }
    std::size_t size() const { return base_.size(); }

private:
    cl_detail::SignalBase<std::function<void(P1, P2)>> base_;
};
