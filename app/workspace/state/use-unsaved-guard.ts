// A screen's one entry in the window's unsaved-work list, kept for the screen's life: the
// entry always reads the screen's newest callbacks, and the list re-reads its dirty state
// after every render of the screen.
//
//   useUnsavedGuard("New money transaction", { dirty, save, discard });
//   useUnsavedGuard(`Attachments for ${title}`, { dirty, save, discard, download }, { skipClean: false });
import { useEffect, useRef } from "react";
import { useUnsavedWork } from "./runtime-context";

export interface GuardDef {
  dirty: () => boolean;
  save: () => Promise<void>;
  discard: () => void;
  /** Offered in the "Unsaved work" panel once the screen has closed with work left. */
  download?: () => void;
}

export interface GuardOptions {
  /**
   * Leaving saves every entry; by default a clean screen is not asked, since it has nothing
   * to keep or refuse. A screen whose save also closes it when clean (the composer) says so.
   */
  saveWhenClean?: boolean;
}

export function useUnsavedGuard(title: string, def: GuardDef, options: GuardOptions = {}): void {
  const unsavedWork = useUnsavedWork();
  const latest = useRef(def);
  const handle = useRef<{ changed(): void } | null>(null);
  const saveWhenClean = options.saveWhenClean ?? false;
  const hasDownload = def.download !== undefined;
  useEffect(() => {
    latest.current = def;
    handle.current?.changed();
  });
  useEffect(() => {
    const registered = unsavedWork.register({
      title,
      dirty: () => latest.current.dirty(),
      save: () => (saveWhenClean || latest.current.dirty() ? latest.current.save() : Promise.resolve()),
      discard: () => latest.current.discard(),
      ...(hasDownload ? { download: () => latest.current.download?.() } : {}),
    });
    handle.current = registered;
    return () => {
      handle.current = null;
      registered.detach();
    };
  }, [unsavedWork, title, saveWhenClean, hasDownload]);
}
