/*
 * Models playback by the clock: a source stores when its clip started and when each one-shot ends,
 * and IsPlaying compares those times with Now(). Play and PlayOneShot also report each start to
 * the runtime's AudioService, if there is one, which keeps a bounded list of recent plays and the
 * listener volume. The enable and create hooks share one flag, so play-on-awake fires once per
 * enable.
 */
#include "engine/Audio.h"

#include "EngineTypeList.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineTypes.h"
#include "engine/Object.h"
#include "engine/Particles.h"
#include "engine/Registry.h"

namespace engine {

namespace {

// Not a number reads as silence.
float Volume01(float v) {
    // The test for not a number comes first because clamp would pass it through: its comparisons
    // are all false.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

float LengthOf(const SoundRef& clip) {
    return clip ? clip->length : 0.0f;
}

}  // namespace

// ---- AudioSource ----

void AudioSource::Play() {
    if (!IsActiveAndEnabled() || !_clip) return;
    playing_ = true;
    startedAt_ = Now();
    if (auto* service = GetRuntime().GetService<AudioService>())
        service->Record({_clip.Name(), Name(), _volume, false, startedAt_, Id()});
}

// Ends one-shots too, whereas SetClip leaves them sounding.
void AudioSource::Stop() {
    playing_ = false;
    oneShotEnds_.clear();
}

void AudioSource::PlayOneShot(const SoundRef& clip, float volumeScale) {
    if (!IsActiveAndEnabled() || !clip) return;
    const double now = Now();
    // Ended one-shots are dropped here, so the list does not grow with every sound ever played.
    std::erase_if(oneShotEnds_, [now](double end) { return end <= now; });
    oneShotEnds_.push_back(now + LengthOf(clip));
    if (auto* service = GetRuntime().GetService<AudioService>())
        service->Record({clip.Name(), Name(), _volume * Volume01(volumeScale), true, now, Id()});
}

bool AudioSource::IsPlaying() const {
    const double now = Now();
    // playing_ stays set after a clip runs out, so the elapsed time decides unless the source
    // loops.
    if (playing_ && (_loop || now - startedAt_ < LengthOf(_clip))) return true;
    return std::any_of(oneShotEnds_.begin(), oneShotEnds_.end(), [now](double end) { return end > now; });
}

void AudioSource::SetClip(const SoundRef& clip) {
    if (clip == _clip) return;
    _clip = clip;
    playing_ = false;
}

void AudioSource::SetVolume(float volume) {
    _volume = Volume01(volume);
}

void AudioSource::SetLoop(bool loop) {
    if (loop == _loop) return;
    const float length = LengthOf(_clip);
    if (!loop && playing_ && length > 0) {
        // Finish the pass in progress: the clip now reads as started at the beginning of that pass.
        const double elapsed = Now() - startedAt_;
        // With a 2 s clip started at 10 and now 15, elapsed is 5 and fmod gives 1, so the start
        // moves to 14 and the clip ends at 16.
        startedAt_ += elapsed - std::fmod(elapsed, static_cast<double>(length));
    }
    _loop = loop;
}

void AudioSource::PlayOnAwakeIfDue() {
    // Without a clip the flag stays unset, so a clip assigned after the enable can still start
    // from OnCreate.
    if (!_playOnAwake || awakePlayDone_ || !_clip) return;
    awakePlayDone_ = true;
    Play();
}

// A content volume outside 0..1 is taken to the nearest end, like any other write.
void AudioSource::OnWake() {
    SetVolume(_volume);
}

void AudioSource::OnEnable() {
    PlayOnAwakeIfDue();
}

// Fields set in code right after AddComponent arrive after the enable; creation still comes before the
// first frame.
void AudioSource::OnCreate() {
    PlayOnAwakeIfDue();
}

void AudioSource::OnDisable() {
    Stop();
    // Lets the next enable play the clip again.
    awakePlayDone_ = false;
}

// ---- AudioService ----

size_t AudioService::PlayCount(const std::string& clip) const {
    // Counts only plays still in the list; recordedCount_ also includes those dropped.
    return static_cast<size_t>(
        std::count_if(played_.begin(), played_.end(), [&](const PlayedSound& s) { return s.clip == clip; }));
}

void AudioService::Record(PlayedSound sound) {
    // A full list loses its oldest quarter at once, so the shift is not paid on every play.
    if (played_.size() >= kMaxRecord) played_.erase(played_.begin(), played_.begin() + kMaxRecord / 4);
    played_.push_back(std::move(sound));
    ++recordedCount_;
}

void AudioService::SetListenerVolume(float volume) {
    listenerVolume_ = Volume01(volume);
}

// ---- AudioListener ----

namespace {
AudioService* CurrentAudio() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->GetService<AudioService>() : nullptr;
}
}  // namespace

void AudioListener::SetVolume(float volume) {
    if (AudioService* service = CurrentAudio()) service->SetListenerVolume(volume);
}

float AudioListener::Volume() {
    AudioService* service = CurrentAudio();
    // Full volume is reported when no runtime or service exists.
    return service ? service->ListenerVolume() : 1.0f;
}

// ---- registration ----

void DescribeType(TypeBuilder<AudioSource>& type) {
    // Content files set fields by these names, so renaming one makes existing entries unknown
    // fields.
    type.Field("_clip", &AudioSource::_clip)
        .Field("_volume", &AudioSource::_volume)
        .Field("_loop", &AudioSource::_loop)
        .Field("_playOnAwake", &AudioSource::_playOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
}

namespace {
const RegisterType<AudioSource> kAudioSource(EngineTypes(), "AudioSource", DescribeType);
}  // namespace

std::unique_ptr<Service> CreateAudioService() {
    return std::make_unique<AudioService>();
}

}  // namespace engine
