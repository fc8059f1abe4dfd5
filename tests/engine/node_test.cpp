#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Counted : public Node {
 public:
  static int alive;
  Counted() { ++alive; }
  ~Counted() override { --alive; }
  void noop(float) {}
};
int Counted::alive = 0;

class Nodes : public testing_support::EngineTest {};

struct BoxCase {
  const char* name;
  Size content;
  Vec2 anchor;
  float sx, sy, rotation;
  Rect expected;
};

TEST_F(Nodes, BoundingBoxFollowsAnchorScaleAndRotation) {
  const BoxCase cases[] = {
      {"centred", {100, 50}, {0.5f, 0.5f}, 1, 1, 0, {150, 175, 100, 50}},
      {"lower-left anchor", {100, 50}, {0, 0}, 1, 1, 0, {200, 200, 100, 50}},
      {"scaled per axis", {100, 50}, {0.5f, 0.5f}, 2, 0.5f, 0, {100, 187.5f, 200, 25}},
      {"turned 90 degrees", {100, 50}, {0.5f, 0.5f}, 1, 1, 90, {175, 150, 50, 100}},
      {"turned 90 about a corner", {100, 50}, {0, 0}, 1, 1, 90, {200, 100, 50, 100}},
      {"turned 45", {100, 100}, {0.5f, 0.5f}, 1, 1, 45, {129.29f, 129.29f, 141.42f, 141.42f}},
      {"scale 0", {100, 50}, {0.5f, 0.5f}, 0, 0, 0, {200, 200, 0, 0}},
      {"knife anchor", {200, 40}, {0, 0.7f}, 1, 1, 0, {200, 172, 200, 40}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = Node::create();
    n->setContentSize(c.content);
    n->setAnchorPoint(c.anchor);
    n->setScale(c.sx, c.sy);
    n->setRotation(c.rotation);
    n->setPosition(200, 200);
    Rect r = n->getBoundingBox();
    EXPECT_NEAR(r.minX(), c.expected.minX(), 0.01);
    EXPECT_NEAR(r.minY(), c.expected.minY(), 0.01);
    EXPECT_NEAR(r.size.width, c.expected.size.width, 0.01);
    EXPECT_NEAR(r.size.height, c.expected.size.height, 0.01);
  }
}

TEST_F(Nodes, PositiveRotationTurnsClockwise) {
  Node* n = Node::create();
  n->setContentSize({100, 10});
  n->setAnchorPoint({0, 0});
  n->setRotation(90);
  // The far end of a bar pointing right swings down (y up), as a clock hand does.
  Vec2 tip = n->nodeToParentTransform().apply({100, 0});
  EXPECT_NEAR(tip.x, 0, 1e-4);
  EXPECT_NEAR(tip.y, -100, 1e-4);
}

TEST_F(Nodes, SpaceConversionsRoundTripThroughNestedNodes) {
  Scene* s = runScene();
  Node* outer = Node::create();
  outer->setContentSize({200, 200});
  outer->setAnchorPoint({0.5f, 0.5f});
  outer->setPosition(300, 400);
  outer->setScale(1.5f, 0.5f);
  outer->setRotation(30);
  Node* inner = Node::create();
  inner->setPosition(50, 20);
  inner->setRotation(-75);
  s->addChild(outer);
  outer->addChild(inner);
  Vec2 world = inner->convertToWorldSpace({10, 7});
  Vec2 back = inner->convertToNodeSpace(world);
  EXPECT_NEAR(back.x, 10, 1e-3);
  EXPECT_NEAR(back.y, 7, 1e-3);
  // A point in the parent's space is the child's position.
  Vec2 p = outer->convertToNodeSpace(inner->convertToWorldSpace({0, 0}));
  EXPECT_NEAR(p.x, 50, 1e-3);
  EXPECT_NEAR(p.y, 20, 1e-3);
}

TEST_F(Nodes, ChildrenDrawByZOrderThenInsertionOrder) {
  Node* parent = Node::create();
  Node* a = Node::create();
  Node* b = Node::create();
  Node* c = Node::create();
  Node* d = Node::create();
  parent->addChild(a, 10, 1);
  parent->addChild(b, 0, 2);
  parent->addChild(c, 10, 3);
  parent->addChild(d, -20, 4);
  std::vector<Node*> expected{d, b, a, c};
  EXPECT_EQ(parent->getChildren(), expected);
  b->setLocalZOrder(50);
  expected = {d, a, c, b};
  EXPECT_EQ(parent->getChildren(), expected);
  EXPECT_EQ(parent->getChildByTag(3), c);
  EXPECT_EQ(parent->getChildByTag(99), nullptr);
}

TEST_F(Nodes, HandOverFreesEveryNodeUnlessAParentKeepsIt) {
  {
    Counted::alive = 0;
    createNode<Counted>();  // handed over and never adopted
    EXPECT_EQ(Counted::alive, 1);
    Engine::get().mainLoop(0.016);
    EXPECT_EQ(Counted::alive, 0) << "the end of the frame frees what nobody kept";
  }
  Scene* s = runScene();
  auto* parent = createNode<Counted>();
  s->addChild(parent);
  for (int i = 0; i < 5; ++i) {
    auto* child = createNode<Counted>();
    parent->addChild(child);
    child->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    child->scheduleOnce(&Counted::noop, 100);  // any member will do: it must die with the node
  }
  advance(0.5);
  EXPECT_EQ(Counted::alive, 6);
  parent->removeChild(parent->getChildren()[0]);
  EXPECT_EQ(Counted::alive, 5);
  Engine::get().replaceScene(Scene::create());
  advance(0.1);
  EXPECT_EQ(Counted::alive, 0) << "replacing the scene frees the old one and all it holds";
}

TEST_F(Nodes, ClassNameNamesTheMostDerivedType) {
  auto* c = createNode<Counted>();
  EXPECT_EQ(c->className(), "Counted");
  EXPECT_EQ(Layer::create()->className(), "Layer");
}

}  // namespace
