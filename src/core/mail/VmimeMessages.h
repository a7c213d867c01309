#pragma once

#include "core/mail/MailMessage.h"
#include "core/mail/ReceivedAttachments.h"

#include <vmime/vmime.hpp>

#include <vector>

// Between vmime's messages and the window's plain ones.

// The envelope of a fetched message; without FLAGSKNOWN (POP3 keeps none) every message counts as unread.
Envelope envelopeOf(const vmime::net::message& message, bool flagsKnown);

// The sender, first recipient, subject, date and plain text of a whole message.
MessageBody bodyOf(const std::shared_ptr<const vmime::message>& message);

// The files that came with a message, in message order.
std::vector<AttachedFile> attachedFilesOf(const std::shared_ptr<const vmime::message>& message);

// The message to send, with its attachments; OUTGOING has passed checkOutgoing().
std::shared_ptr<vmime::message> buildMessage(const OutgoingMessage& outgoing);
