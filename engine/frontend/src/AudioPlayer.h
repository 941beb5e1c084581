// Sound through SDL_mixer: the plays the audio service records, followed while their sources play.
//
// A play starts its sound file (the sound asset's "file"; a sound without one is silent) on a free channel,
// looping when the source loops and it is not a one-shot; a source's new Play ends what its last Play
// started. Every frame each voice is heard from where its source is now (Mixing.h) at its volume (a
// one-shot at the volume it started with, times the listener volume), and ends when the source has
// stopped, is gone, or was given another clip. Voices stand still while the time scale is 0, as the
// sources' own clocks do.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Runtime;
}

namespace engine::frontend {

class AudioPlayer {
  public:
    static constexpr int kChannels = 32;

    // Opens the audio device; false with a message when there is none (the game then plays silently).
    bool Open(std::string& error);
    ~AudioPlayer();

    void Update(Runtime& runtime, Vector3 listener, Vector3 listenerRight);
    size_t Voices() const { return voices_.size(); }

  private:
    struct Voice {
        int channel;
        HandleId source;
        std::string clip;
        bool oneShot;
        float volume;
    };
    Mix_Chunk* Chunk(Runtime& runtime, const std::string& clip);

    bool open_ = false;
    bool paused_ = false;
    uint64_t seen_ = 0;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<Voice> voices_;
};

}  // namespace engine::frontend
