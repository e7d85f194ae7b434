// The event sender: references, notification order, pruning of listeners that are no longer alive.
#include <gtest/gtest.h>

#include "idewrap/event_sender_imp.h"
#include "outside/svide/host_event_listener.h"

TEST(EventSender, FirePrunesDeadListenersAndReleasesThem) {
  C_HostEventListener a, b, c;
  {
    // The inner block ends the sender before the listeners, so the counts after it show that its
    // destructor releases those still registered.
    C_EventSenderImp sender;
    // Null is refused with -1 and never reaches the list.
    EXPECT_EQ(sender.AddListener(0, nullptr), -1);
    for (auto* l : {&a, &b, &c}) EXPECT_EQ(sender.AddListener(0, l), 0);
    EXPECT_EQ(a.References(), 1);
    b.SetAlive(false);
    EXPECT_EQ(sender.Fire(0, 7, 8), 0);
    EXPECT_EQ(a.Notes().size(), 1u);
    EXPECT_TRUE(b.Notes().empty());
    EXPECT_EQ(c.Notes().front(), std::make_pair(intptr_t{7}, intptr_t{8}));
    EXPECT_EQ(b.References(), 0);
    EXPECT_EQ(sender.ListenerCount(0), 2);
    // Alive again, b still hears nothing: Fire took it off the list and dropped its reference, so
    // it would have to be added anew.
    b.SetAlive(true);
    sender.Fire(0, 1, 2);
    EXPECT_EQ(a.Notes().size(), 2u);
    EXPECT_TRUE(b.Notes().empty());
    // Events are apart; an event without listeners is no error.
    EXPECT_EQ(sender.Fire(5, 0, 0), 0);
    EXPECT_EQ(sender.RemoveListeners(5), 0);
    EXPECT_EQ(sender.ListenerCount(0), 2);
  }
  EXPECT_EQ(a.References(), 0);
  EXPECT_EQ(c.References(), 0);
}

TEST(EventSender, RemoveListenersReleasesAndKeepsTheEvent) {
  C_HostEventListener a;
  C_EventSenderImp sender;
  sender.AddListener(3, &a);
  // Adding the same listener twice is not merged. Each registration holds its own reference, and
  // one RemoveListeners call gives both back.
  sender.AddListener(3, &a);
  EXPECT_EQ(a.References(), 2);
  EXPECT_EQ(sender.RemoveListeners(3), 0);
  EXPECT_EQ(a.References(), 0);
  EXPECT_EQ(sender.Fire(3, 0, 0), 0);
  EXPECT_TRUE(a.Notes().empty());
}
