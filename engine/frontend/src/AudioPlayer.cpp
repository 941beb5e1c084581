/*
 * Turns the audio service's log of plays into mixer channels, once a frame. Update first brings
 * the pause state up to date, then starts the plays recorded since its last call, then walks its
 * voices to drop the finished ones and set volume and panning on the rest. Sound files are loaded
 * on first use and kept until destruction. Until Open has succeeded, Update and the destructor
 * return at once.
 */
#include "AudioPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "frontend/Mixing.h"

namespace engine::frontend {

bool AudioPlayer::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
}

AudioPlayer::~AudioPlayer() {
    // Otherwise the teardown runs backwards: stop the channels, free the chunks they were reading,
    // then close the mixer and SDL audio.
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* AudioPlayer::Chunk(Runtime& runtime, const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    const ContentDatabase* content = runtime.Content();
    const Asset* asset = content ? content->FindAsset(AssetKind::Sound, clip).Get() : nullptr;
    if (asset && !asset->file.empty()) {
        const std::string path = (content->Root() / asset->file).string();
        chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) Log::Error("sound " + clip + ": cannot play \"" + path + "\" (" + Mix_GetError() + ")");
    }
    // A null is kept too, so a missing or unreadable sound is searched for and logged once, not at
    // every play.
    return chunks_[clip] = chunk;
}

void AudioPlayer::Update(Runtime& runtime, Vector3 listener, Vector3 listenerRight) {
    if (!open_) return;
    auto* service = runtime.GetService<AudioService>();
    if (!service) return;

    const bool pause = runtime.TimeScale() == 0;
    if (pause != paused_) {
        if (pause)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
        paused_ = pause;
    }

    const auto& played = service->Played();
    // Only the newest entries are new: with 10 seen, 13 recorded and 8 still listed, fresh is 3
    // and the loop runs over entries 5 to 7. The minimum covers plays that have already left the
    // list.
    const uint64_t fresh = std::min<uint64_t>(service->RecordedCount() - seen_, played.size());
    seen_ = service->RecordedCount();
    for (size_t i = played.size() - static_cast<size_t>(fresh); i < played.size(); ++i) {
        const AudioService::PlayedSound& p = played[i];
        AudioSource* source = Ref<AudioSource>::FromId(p.source).Get();
        if (!source) continue;
        Mix_Chunk* chunk = Chunk(runtime, p.clip);
        if (!chunk) continue;
        if (!p.oneShot)
            std::erase_if(voices_, [&](const Voice& v) {
                if (v.source != p.source || v.oneShot) return false;
                Mix_HaltChannel(v.channel);
                return true;
            });
        const int channel = Mix_PlayChannel(-1, chunk, !p.oneShot && source->Loop() ? -1 : 0);
        // This also keeps -1 out of voices_, where halting it would stop every channel.
        if (channel < 0) continue;  // every channel busy: this one is not heard
        // The pause above reached only the channels playing then, so a sound started during a
        // pause needs its own.
        if (pause) Mix_Pause(channel);
        // The mixer may hand out a channel whose sound has just ended while its old voice is still
        // listed; left in, that voice could halt or re-pan the new sound.
        std::erase_if(voices_, [&](const Voice& v) { return v.channel == channel; });
        voices_.push_back({channel, p.source, p.clip, p.oneShot, p.volume});
    }

    const float listenerVolume = service->ListenerVolume();
    std::erase_if(voices_, [&](const Voice& v) {
        AudioSource* source = Ref<AudioSource>::FromId(v.source).Get();
        const bool over = !Mix_Playing(v.channel) || !source || !source->IsPlaying() ||
                          (!v.oneShot && source->Clip().Name() != v.clip);
        if (over) {
            Mix_HaltChannel(v.channel);
            return true;
        }
        const float volume = (v.oneShot ? v.volume : source->Volume()) * listenerVolume;
        const Heard heard = HearFrom(source->GetTransform().Position(), listener, listenerRight, volume);
        Mix_Volume(v.channel, static_cast<int>(std::lround(heard.volume * MIX_MAX_VOLUME)));
        Mix_SetPanning(v.channel, static_cast<Uint8>(std::lround(heard.left * 255)),
                       static_cast<Uint8>(std::lround(heard.right * 255)));
        return false;
    });
}

}  // namespace engine::frontend
