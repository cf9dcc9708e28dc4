/*
 * Base defaults: nothing is drawn, the first update asks for removal, and no outline ever hits.
 */
#include "game/game_object.h"

GameObject::GameObject(World* world) : world(world) {}

GameObject::~GameObject() = default;

void GameObject::draw() {}

bool GameObject::update(int)
{
    return false;
}

bool GameObject::hit_check(CL_CollisionOutline*, GameObject*)
{
    return false;
}
