// AI junction switching.
#include "driving/AITrackChanger.h"

// Switches a junction between two rail colliders, turning one on before the other goes off; an
// unset collider is skipped.
void AITrackChanger::SetTracks() {
  if (CurrentTrack) CurrentTrack->setEnabled(true);
  if (NewTrack) NewTrack->setEnabled(false);
}

// Not a toggle: a second marker calling this leaves NewTrack on.
void AITrackChanger::ChangeTracks() {
  if (NewTrack) NewTrack->setEnabled(true);
  if (CurrentTrack) CurrentTrack->setEnabled(false);
}

void AITrackChanger::describe(Describe<AITrackChanger>& d) {
  d.field("NewTrack", &AITrackChanger::NewTrack)
      .field("CurrentTrack", &AITrackChanger::CurrentTrack)
      .op("SetTracks", &AITrackChanger::SetTracks)
      .op("ChangeTracks", &AITrackChanger::ChangeTracks);
}
