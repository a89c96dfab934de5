// "Receipts and files": the files stored encrypted with one transaction, the queue of
// chosen files waiting to be stored, downloads of decrypted copies and removal.
import { forwardRef, useEffect, useImperativeHandle, useLayoutEffect, useRef, useState } from "react";
import { DEFAULT_MIME, attachmentBlob, attachmentSizeText } from "../../notes/attachment-file";
import { attachmentsOf, type Attachment } from "../../notes/notebook";
import { UploadQueue } from "../../notes/upload-queue";
import { ConfirmDialog } from "../../ui/ConfirmDialog";
import { useRuntime, useWindowSnapshot } from "../state/runtime-context";
import { downloadBlob, outcomeText, saveFile } from "../../ui/download";
import { SCREEN_SHOWS_FAILURE } from "../state/failures";
import { useUnsavedGuard } from "../state/use-unsaved-guard";

export const RECEIPTS_NOTE =
  "Files stay encrypted in this vault. Up to 8 MiB each, 32 MiB total. Downloading creates a decrypted copy you choose to save.";
export const SAVED_TEXT = "Attachment saved encrypted";
export const FILE_NOT_SAVED = "The file could not be saved. Try again or choose another folder.";

export interface ReceiptsBlockProps {
  noteId: string;
  title: string;
  newId?: () => string;
}

export interface ReceiptsBlockHandle {
  /** Opens the controls, scrolls them into view and focuses the file field. */
  revealAttachments(): void;
}

export const ReceiptsBlock = forwardRef<ReceiptsBlockHandle, ReceiptsBlockProps>(function ReceiptsBlock(
  { noteId, title, newId = () => crypto.randomUUID() },
  ref,
) {
  const runtime = useRuntime();
  // The notebook is read again whenever the window's state changes.
  useWindowSnapshot();
  const attachments = attachmentsOf(runtime.notebook(), noteId);
  const [open, setOpen] = useState(false);
  const [waiting, setWaiting] = useState(0);
  const [uploading, setUploading] = useState(false);
  const [status, setStatus] = useState("");
  const [error, setError] = useState("");
  const [removing, setRemoving] = useState<Attachment | null>(null);
  const regionRef = useRef<HTMLElement>(null);
  const fileRef = useRef<HTMLInputElement>(null);
  const [revealRequest, setRevealRequest] = useState(0);

  // The queue lives in this window's memory as long as the block (or its guard) does.
  const [files] = useState(
    () =>
      new UploadQueue<File>({
        note: noteId,
        read: async (file) => new Uint8Array(await file.arrayBuffer()),
        store: async (attachment) => {
          const done = await runtime.dispatcher.dispatch(
            "vanta.asset.put",
            { id: noteId, attachment },
            SCREEN_SHOWS_FAILURE,
          );
          if (!done.ok) throw done.error;
        },
        newId,
        now: () => runtime.clock.iso,
        stored: () => {
          setWaiting(files.waiting.length);
          setStatus(SAVED_TEXT);
        },
      }),
  );

  const upload = async (): Promise<void> => {
    setUploading(true);
    setError("");
    setStatus("");
    const outcome = await files.upload();
    setUploading(files.uploading);
    setWaiting(files.waiting.length);
    // The files stored before a failure stay stored, and the status says so beside the error.
    if (outcome.stored > 0) setStatus(SAVED_TEXT);
    if (!outcome.ok) {
      setError(outcome.message);
      throw new Error(outcome.message);
    }
  };
  const discardPending = () => {
    files.discard();
    setWaiting(0);
    setError("");
  };
  const actions = useRef({ upload, discardPending });
  useLayoutEffect(() => {
    actions.current = { upload, discardPending };
  });

  // The title is read once: the block is keyed by its note, and a rename must not leave a
  // second entry behind.
  const [guardTitle] = useState(() => `Attachments for ${title}`);
  useUnsavedGuard(
    guardTitle,
    {
      dirty: () => files.waiting.length > 0,
      save: () => actions.current.upload(),
      discard: () => actions.current.discardPending(),
      download: () => {
        for (const file of files.waiting) downloadBlob(file.name, file, DEFAULT_MIME);
      },
    },
    // A flush also waits for an upload still running.
    { saveWhenClean: true },
  );

  useEffect(() => {
    if (revealRequest === 0) return;
    regionRef.current?.scrollIntoView?.({ block: "nearest" });
    fileRef.current?.focus();
  }, [revealRequest]);
  useImperativeHandle(ref, () => ({
    revealAttachments: () => {
      setOpen(true);
      setRevealRequest((n) => n + 1);
    },
  }));

  const remove = async (attachment: Attachment) => {
    setRemoving(null);
    setError("");
    setStatus("");
    const done = await runtime.dispatcher.dispatch(
      "vanta.asset.remove",
      { id: noteId, attachmentId: attachment.id },
      SCREEN_SHOWS_FAILURE,
    );
    if (!done.ok) setError(done.error.message || "Could not save");
  };

  const hidden = !open && attachments.length === 0 && waiting === 0 && error === "";
  return (
    <section ref={regionRef} className="receipts" aria-label="Receipts and files" hidden={hidden}>
      <div className="receipts-head">
        <h2 className="receipts-title">Receipts and files</h2>
        {!open && attachments.length > 0 ? (
          <button
            type="button"
            className="button"
            onClick={() => {
              setOpen(true);
              setRevealRequest((n) => n + 1);
            }}
          >
            Add files
          </button>
        ) : null}
      </div>
      {open ? (
        <div className="receipts-controls">
          <p className="field-note">{RECEIPTS_NOTE}</p>
          <div className="field">
            <label className="field-label" htmlFor={`${noteId}-files`}>
              Attach files
            </label>
            <input
              ref={fileRef}
              id={`${noteId}-files`}
              type="file"
              multiple
              disabled={uploading}
              onChange={(event) => {
                const chosen = Array.from(event.target.files ?? []);
                event.target.value = "";
                if (chosen.length === 0) return;
                files.add(chosen);
                setWaiting(files.waiting.length);
                upload().catch(() => undefined);
              }}
            />
          </div>
          {waiting > 0 ? (
            <p className="receipts-waiting">
              {`${waiting} ${waiting === 1 ? "file" : "files"} waiting · `}
              <button
                type="button"
                className="button"
                disabled={uploading}
                onClick={() => void upload().catch(() => undefined)}
              >
                Retry upload
              </button>{" "}
              <button
                type="button"
                className="button button-quiet"
                disabled={uploading}
                onClick={discardPending}
              >
                Discard pending files
              </button>
            </p>
          ) : null}
          <button
            type="button"
            className="button button-quiet receipts-close"
            aria-label="Close attachment controls"
            onClick={() => setOpen(false)}
          >
            Close
          </button>
        </div>
      ) : null}
      {attachments.length > 0 ? (
        <ul className="receipts-list" aria-label="Attached files">
          {attachments.map((a) => (
            <li key={a.id} className="receipts-item">
              <span className="receipts-name">{a.name}</span>
              <span className="receipts-meta">{attachmentSizeText(a)}</span>
              <button
                type="button"
                className="button"
                aria-label={`Download ${a.name}`}
                onClick={() => {
                  setStatus("");
                  setError("");
                  saveFile(a.name, attachmentBlob(a), DEFAULT_MIME).then(
                    (outcome) => setStatus(outcomeText(outcome, FILE_NOT_SAVED)),
                    () => setError(FILE_NOT_SAVED),
                  );
                }}
              >
                Download
              </button>
              <button
                type="button"
                className="button button-quiet"
                aria-label={`Remove ${a.name}`}
                onClick={() => setRemoving(a)}
              >
                Remove
              </button>
            </li>
          ))}
        </ul>
      ) : null}
      <p className="entry-status" role="status">
        {status}
      </p>
      {error ? (
        <p className="line-error" role="alert">
          {error}
        </p>
      ) : null}
      {removing ? (
        <ConfirmDialog
          danger
          title="Remove attached file?"
          message={`Remove ${removing.name} from this record?`}
          confirmLabel="Remove file"
          onCancel={() => setRemoving(null)}
          onConfirm={() => void remove(removing)}
        />
      ) : null}
    </section>
  );
});
