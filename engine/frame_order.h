// The order of one frame. World::step runs these phases, in this order, every frame.
//
//  1. SceneLoad    apply a scene load asked for during the previous frame: destroy the
//                  old scene's objects with their behaviours and routines, except the
//                  survivors; create the new objects and call onCreate in file order.
//  2. Start        onStart for every enabled behaviour on an active object that has not
//                  started yet. Behaviours enabled or created later in the frame are
//                  started right after the phase that enabled them (so a sound enabled
//                  in onUpdate plays in that same frame), always before their first
//                  onUpdate.
//  3. Pointer      the primary pointer: press (onPointerDown), drag (onPointerDrag every
//                  frame while held after the press frame, moved or not), release
//                  (onPointerUp, then onClick when released over the pressed object).
//                  The keys pressed since the last frame become this frame's keys.
//  4. Triggers     pairs of colliders (at least one a trigger) that began to overlap since
//                  the last frame: onTriggerEnter on the behaviours of both objects.
//  5. Update       onUpdate, in scene order; then rigid bodies and animation players.
//  6. Routines     routines waiting for seconds or for the next frame.
//  7. Draw         the draw list is rebuilt.
//  8. EndOfFrame   routines waiting for the end of the frame; destroyed behaviours are
//                  swept away.
//
// The frame time is clamped to kMaxFrameTime, so a frame after the window was hidden
// does not jump; game time does not advance while the game is paused by the platform.
#pragma once

namespace engine {

enum class Phase { SceneLoad, Start, Pointer, Triggers, Update, Routines, Draw, EndOfFrame };

inline constexpr double kMaxFrameTime = 0.1;

}  // namespace engine
