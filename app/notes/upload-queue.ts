// The upload of a receipts block's waiting files, apart from the screen: files are
// taken from the front of the queue one by one and stored with `vanta.asset.put`;
// the first failure stops the upload and leaves that file (and those after it) queued.
//
//   const queue = new UploadQueue({ note, read, store, newId, now });
//   queue.add(files); const outcome = await queue.upload();
import { buildAttachment, chosenFileProblem, UNREADABLE_MESSAGE } from "./attachment-file";
import type { Attachment } from "./notebook";

export interface QueuedFile {
  name: string;
  type: string;
  size: number;
}

export interface UploadDeps<F extends QueuedFile> {
  note: string;
  /** The file's bytes; may reject when the file cannot be read. */
  read: (file: F) => Promise<Uint8Array>;
  /** Runs `vanta.asset.put` (no toast); rejects with the refusal's message. */
  store: (attachment: Attachment) => Promise<void>;
  newId: () => string;
  now: () => string;
  /** Told after each file is stored and has left the queue, so a count can follow file by file. */
  stored?: (file: F) => void;
}

export type UploadOutcome = { ok: true; stored: number } | { ok: false; stored: number; message: string };

export class UploadQueue<F extends QueuedFile> {
  private files: F[] = [];
  private running: Promise<UploadOutcome> | null = null;

  constructor(private readonly deps: UploadDeps<F>) {}

  get waiting(): readonly F[] {
    return this.files;
  }

  get uploading(): boolean {
    return this.running !== null;
  }

  add(files: Iterable<F>): void {
    this.files.push(...files);
  }

  /** Empties the queue ("Discard pending files"). */
  discard(): void {
    this.files = [];
  }

  /** Waits for a running upload, or stores the waiting files in order. */
  upload(): Promise<UploadOutcome> {
    if (this.running) return this.running;
    this.running = this.drain().finally(() => {
      this.running = null;
    });
    return this.running;
  }

  private async drain(): Promise<UploadOutcome> {
    let stored = 0;
    while (this.files.length > 0) {
      const file = this.files[0]!;
      const problem = chosenFileProblem(file.size);
      if (problem) return { ok: false, stored, message: problem };
      let bytes: Uint8Array;
      try {
        bytes = await this.deps.read(file);
      } catch {
        return { ok: false, stored, message: UNREADABLE_MESSAGE };
      }
      const attachment = buildAttachment({
        id: this.deps.newId(),
        note: this.deps.note,
        name: file.name,
        type: file.type,
        bytes,
        added: this.deps.now(),
      });
      try {
        await this.deps.store(attachment);
      } catch (error) {
        const message = error instanceof Error && error.message ? error.message : "Could not save";
        return { ok: false, stored, message };
      }
      // The file may have been discarded while it was being stored.
      if (this.files[0] === file) this.files.shift();
      stored++;
      this.deps.stored?.(file);
    }
    return { ok: true, stored };
  }
}
