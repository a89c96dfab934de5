// Turning a chosen file into a notebook attachment, and the texts the receipts list
// shows. Pure: the caller reads the file and supplies the id and the time.
//
//   const problem = chosenFileProblem(file.size);            // null or the message
//   const entry = buildAttachment({ id: crypto.randomUUID(), note, name: file.name,
//                                   type: file.type, bytes, added: clock.iso() });
import { decodeBase64, encodeBase64 } from "./base64";
import { NOTEBOOK_LIMITS, type Attachment } from "./notebook";

export const FILE_SIZE_MESSAGE = "Choose a non-empty file up to 8 MiB";
export const UNREADABLE_MESSAGE = "Cannot read this file";
export const DEFAULT_MIME = "application/octet-stream";

const MIME = /^[\w.+-]+\/[\w.+-]+$/;
// Control characters (C0, DEL, C1), the path separators, and the bidirectional marks,
// embeddings, overrides and isolates that could show "a\u202Efdp.exe" as "aexe.pdf".
// eslint-disable-next-line no-control-regex -- control characters are what a file name may not hold
const UNSAFE_NAME_CHARS = /[\u0000-\u001f\u007f-\u009f/\\\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g;
const MAX_NAME = 240;

/** The refusal for a file of this size, or null when it may be stored. */
export function chosenFileProblem(size: number): string | null {
  return size <= 0 || size > NOTEBOOK_LIMITS.fileBytes ? FILE_SIZE_MESSAGE : null;
}

/** Control and bidirectional characters, "/" and "\" become "_"; cut to 240 characters; "Attachment" when nothing is left. */
export function attachmentName(fileName: string): string {
  let name = fileName.replace(UNSAFE_NAME_CHARS, "_").slice(0, MAX_NAME);
  // Do not leave half of a surrogate pair at the cut.
  if (/[\ud800-\udbff]$/.test(name)) name = name.slice(0, -1);
  // A name of spaces only would fail the attachment check; it counts as empty.
  return name.trim() === "" ? "Attachment" : name;
}

/** The file's type when it has the type/subtype form (and fits 120 characters), else the generic type. */
export function attachmentMime(fileType: string): string {
  return fileType.length <= 120 && MIME.test(fileType) ? fileType : DEFAULT_MIME;
}

export function buildAttachment(input: {
  id: string;
  note: string;
  name: string;
  type: string;
  bytes: Uint8Array;
  added: string;
}): Attachment {
  return {
    id: input.id,
    note: input.note,
    name: attachmentName(input.name),
    mime: attachmentMime(input.type),
    added: input.added,
    size: input.bytes.length,
    data: encodeBase64(input.bytes),
  };
}

/** "{kilobytes} KB · {mime}", the kilobytes rounded up and at least 1. */
export function attachmentSizeText(attachment: Pick<Attachment, "size" | "mime">): string {
  return `${Math.max(1, Math.ceil(attachment.size / 1024))} KB · ${attachment.mime}`;
}

/**
 * The stored bytes as a download: always "application/octet-stream", so that the web
 * view saves the decrypted copy instead of rendering it inside the app's origin.
 */
export function attachmentBlob(attachment: Pick<Attachment, "data">): Blob {
  return new Blob([decodeBase64(attachment.data) as Uint8Array<ArrayBuffer>], { type: DEFAULT_MIME });
}
