#pragma once

class World;
class CL_CollisionOutline;

// Everything the world keeps in its object list, updates, draws and hit-tests.
class GameObject {
public:
    // Remembers the owning world; cannot fail.
    explicit GameObject(World* world);
    // Destroys the object through its own kind; never throws.
    virtual ~GameObject();

    // Objects are held by pointer, never copied.
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Draws the object; the base draws nothing.
    virtual void draw();
    // Advances the object by ms milliseconds; false asks the world to remove it (the base's answer).
    virtual bool update(int ms);
    // True when outline touches this object; other is the object the caller leaves out. The base answers false.
    virtual bool hit_check(CL_CollisionOutline* outline, GameObject* other);

    // The owning world, not owned.
    World* world;
};
