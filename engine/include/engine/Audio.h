// Audio: sound sources and the listener's volume.
//
// Headless, sound is bookkeeping: a source knows what it plays and for how long, and the audio service
// keeps a record of every sound started (clip, object, volume) for tests and for a front end that plays
// them. Sound lengths come from the sound assets.
//
// Time. A sound's progress is measured on scaled time (Runtime::ScaledTime), the clock the game's own
// timers run on: while the game is paused (time scale 0) sounds stand still and keep playing when it
// resumes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Runtime.h"

namespace engine {

// One sound source.
//
// Rules:
// - Play starts the clip from its start (again, if it was playing). A looping clip plays until stopped; a
//   clip that plays once reports playing until its length has passed.
// - PlayOneShot starts another clip alongside, at the source's volume times `volumeScale`; the source
//   reports playing until that clip's length has passed too. Stop ends both.
// - A source that is not enabled on an active object plays nothing: Play and PlayOneShot do nothing there,
//   and disabling it or deactivating its object stops it.
// - With `_playOnAwake`, the clip starts once each time the source becomes active: at its enable, or at its
//   creation when the clip was given only after the component was added.
// - The volume is kept within 0..1, however it is written (content included).
// - Giving the source another clip stops what Play started (one-shots go on).
class AudioSource : public Component {
  public:
    void Play();
    void Stop();
    void PlayOneShot(const SoundRef& clip, float volumeScale = 1.0f);
    bool IsPlaying() const;

    const SoundRef& Clip() const { return _clip; }
    void SetClip(const SoundRef& clip);
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    bool Loop() const { return _loop; }
    // Clearing it while a looping clip plays lets the current pass finish.
    void SetLoop(bool loop);
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool on) { _playOnAwake = on; }

  protected:
    void OnWake() override;
    void OnEnable() override;
    void OnCreate() override;
    void OnDisable() override;

  private:
    friend void DescribeType(TypeBuilder<AudioSource>&);

    double Now() const { return GetRuntime().ScaledTime(); }
    void PlayOnAwakeIfDue();

    SoundRef _clip;
    float _volume = 1;
    bool _loop = false;
    bool _playOnAwake = false;

    bool awakePlayDone_ = false;
    bool playing_ = false;  // what Play started
    double startedAt_ = 0;
    std::vector<double> oneShotEnds_;
};

// Every sound started in one runtime, and the listener's volume.
class AudioService : public Service {
  public:
    struct PlayedSound {
        std::string clip;
        std::string object;  // the source's object
        float volume = 1;    // the source's volume (times the one-shot scale)
        bool oneShot = false;
        double time = 0;  // scaled time at the start
        HandleId
            source;  // the AudioSource, so that a front end can follow it (where it is, whether it plays)
    };

    // The most recent plays, oldest first; a long run keeps the last kMaxRecord.
    static constexpr size_t kMaxRecord = 4096;
    const std::vector<PlayedSound>& Played() const { return played_; }
    size_t PlayCount(const std::string& clip) const;
    void ClearPlayed() { played_.clear(); }
    void Record(PlayedSound sound);
    // How many plays were recorded since the service began, cleared or dropped ones included: a front end
    // that keeps the count it last saw finds the plays since then at the end of Played().
    uint64_t RecordedCount() const { return recordedCount_; }

    float ListenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float volume);

  private:
    std::vector<PlayedSound> played_;
    uint64_t recordedCount_ = 0;
    float listenerVolume_ = 1;
};

// The global volume every source is heard at, 0..1 (1 at start). It lives in the current runtime's audio
// service and lasts across scene loads; without a runtime or service, writes do nothing and it reads 1.
class AudioListener {
  public:
    static void SetVolume(float volume);
    static float Volume();
};

}  // namespace engine
