/*
 * Connects a sequencer port of its own to the named destination and turns packed short messages
 * into events delivered at once, without a queue. open() returns an object only once the
 * connection stands, so short_message() can rely on the handle and the port.
 */
#include "platform/media/alsa_seq_out.h"

#include <alsa/asoundlib.h>

#include "common/midi_status.h"

namespace sonarod::platform {

using common::MidiStatus;

namespace {

// alsa-lib prints its errors on stderr; a port that cannot be opened is handled by the caller.
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::unique_ptr<AlsaSeqOut> AlsaSeqOut::open(const std::string& port) {
  if (port.empty()) return nullptr;
  snd_lib_error_set_handler(&ignore_alsa_error);
  std::unique_ptr<AlsaSeqOut> out(new AlsaSeqOut());
  if (snd_seq_open(&out->seq_, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) {
    // A null handle keeps the destructor from closing a sequencer that never opened.
    out->seq_ = nullptr;
    return nullptr;
  }
  snd_seq_set_client_name(out->seq_, "SonaroD");
  out->own_port_ = snd_seq_create_simple_port(out->seq_, "SonaroD MIDI out",
                                              SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                              SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  snd_seq_addr_t address{};
  // Parsing needs the open client, because a port given by name is looked up among the running
  // ones. Returning here destroys `out`, which closes the client.
  if (out->own_port_ < 0 || snd_seq_parse_address(out->seq_, &address, port.c_str()) < 0 ||
      snd_seq_connect_to(out->seq_, out->own_port_, address.client, address.port) < 0) {
    return nullptr;
  }
  out->port_ = port;
  return out;
}

AlsaSeqOut::~AlsaSeqOut() {
  if (seq_ != nullptr) snd_seq_close(seq_);
}

void AlsaSeqOut::short_message(std::uint32_t packed) {
  if (!is_valid_short_message(packed)) return;
  // Status is the lowest byte: 0x643C90 gives status 0x90, channel 0, data1 60, data2 100.
  const int status = packed & 0xFF;
  const int channel = status & 0x0F;
  const int data1 = (packed >> 8) & 0x7F;
  const int data2 = (packed >> 16) & 0x7F;
  snd_seq_event_t event;
  snd_seq_ev_clear(&event);
  switch (common::midi_kind(status)) {
    case MidiStatus::NoteOff: snd_seq_ev_set_noteoff(&event, channel, data1, data2); break;
    case MidiStatus::NoteOn: snd_seq_ev_set_noteon(&event, channel, data1, data2); break;
    case MidiStatus::ControlChange: snd_seq_ev_set_controller(&event, channel, data1, data2); break;
    case MidiStatus::ProgramChange: snd_seq_ev_set_pgmchange(&event, channel, data1); break;
    case MidiStatus::PitchBend:
      // ALSA's bend is signed around 0: data bytes 0 and 64 make 8192, so the centre becomes 0.
      snd_seq_ev_set_pitchbend(&event, channel, (data1 | (data2 << 7)) - 8192);
      break;
    default: return;
  }
  snd_seq_ev_set_source(&event, own_port_);
  // Addresses the event to the port's subscribers, which is the connection made in open().
  snd_seq_ev_set_subs(&event);
  snd_seq_ev_set_direct(&event);
  snd_seq_event_output_direct(seq_, &event);
}

}  // namespace sonarod::platform
