/*
 * Tests CL_Signal and CL_Slot: connect returns a slot that holds the connection, invoke calls live
 * slots in connection order, and destroying the slot, or letting its last copy go, disconnects it.
 */
#include "cl/signals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Counter {
    void hit() { ++hits; }
    void add(int a, int b) { hits += a + b; }
    int hits = 0;
};

TEST(Signals, SlotsRunInConnectionOrderUntilDestroyed)
{
    CL_Signal_v1<char> sig;
    std::string order;
    CL_Slot a = sig.connect([&](char c) {
        order += 'a';
        order += c;
    });
    CL_Slot b = sig.connect([&](char c) {
        order += 'b';
        order += c;
    });
    CL_Slot c = sig.connect([&](char c) {
        order += 'c';
        order += c;
    });
    sig.invoke('1');
    b.destroy();
    sig.invoke('2');
    {
        // The moved-from c no longer holds the connection, so it ends when gone goes out of scope.
        CL_Slot gone = std::move(c);
    }
    sig.invoke('3');
    EXPECT_EQ(order, "a1b1c1a2c2a3");
    EXPECT_EQ(sig.size(), 1u);
}

TEST(Signals, CopiesShareTheConnection)
{
    CL_Signal_v0 sig;
    Counter counter;
    CL_Slot copy;
    {
        CL_Slot slot = sig.connect(&counter, &Counter::hit);
        // The copy shares the connection, so it survives slot's scope until copy is reset.
        copy = slot;
    }
    sig.invoke();
    copy = CL_Slot();
    sig.invoke();
    EXPECT_EQ(counter.hits, 1);
}

TEST(Signals, SlotDestroyedDuringInvokeIsNotCalled)
{
    CL_Signal_v2<int, int> sig;
    Counter counter;
    CL_Slot second;
    // second is destroyed during the same invoke, before its turn, and so is not called.
    CL_Slot first = sig.connect([&](int, int) { second.destroy(); });
    second = sig.connect(&counter, &Counter::add);
    sig.invoke(1, 2);
    EXPECT_EQ(counter.hits, 0);
    CL_Slot third = sig.connect(&counter, &Counter::add);
    sig.invoke(1, 2);
    // The 3 comes from third alone: 1 + 2.
    EXPECT_EQ(counter.hits, 3);
}

TEST(Signals, SlotMayOutliveItsSignal)
{
    CL_Slot slot;
    {
        CL_Signal_v0 sig;
        // The slot outlives its signal, and destroying it afterwards is still allowed.
        slot = sig.connect([] {});
    }
    slot.destroy();
    EXPECT_TRUE(slot.is_null());
}

} // namespace
