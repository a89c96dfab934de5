// One pane as the frame draws it: its toolbar, its navigation bar with the entry actions, and
// its reading surface. Pressing or focusing inside it makes it the active pane.
import type { CSSProperties, ReactNode } from "react";
import { IconButton } from "../../ui/IconButton";
import { MenuButton, type MenuEntry } from "../../ui/Menu";
import { NavigationBar, PaneToolbar, type NavigationBarProps, type PaneToolbarProps } from "./PaneChrome";
import { paneWord, type PaneNumber } from "./pane-rules";

export interface EntryActions {
  /** The button's name ("Entry actions", "Folder actions", "Second entry actions"). */
  readonly label: string;
  readonly menuLabel: string;
  readonly items: readonly MenuEntry[];
}

export interface PaneViewProps {
  pane: PaneNumber;
  active: boolean;
  /** Pane 2's width beside pane 1 (none on a phone). */
  width?: number;
  toolbar: Omit<PaneToolbarProps, "pane">;
  navigation: Omit<NavigationBarProps, "pane" | "actions">;
  /** Shown when it has items. */
  entryActions: EntryActions;
  /** What the surface shows, for a focus landing to wait for. */
  shows: string;
  /** A surface showing something else starts at its top. */
  surfaceKey: string;
  onActivate: () => void;
  children: ReactNode;
}

export function PaneView(props: PaneViewProps) {
  const { pane } = props;
  const entry = props.entryActions;
  const actions =
    entry.items.length > 0 ? (
      <MenuButton
        label={entry.menuLabel}
        items={entry.items}
        renderTrigger={({ ref, ...trigger }) => (
          <IconButton ref={ref} icon="more" label={entry.label} {...trigger} />
        )}
      />
    ) : null;
  const common = {
    className: `ws-pane ws-pane-${pane}${props.active ? " ws-pane-active" : ""}`,
    "data-tab-pane": pane,
    onPointerDownCapture: props.onActivate,
    onFocusCapture: props.onActivate,
  };
  const body = (
    <>
      <PaneToolbar pane={pane} {...props.toolbar} />
      <NavigationBar pane={pane} {...props.navigation} actions={actions} />
      <div
        key={props.surfaceKey}
        className="ws-pane-scroll"
        data-region={`pane-${pane}-surface`}
        data-shows={props.shows}
        data-main-area={props.active ? "" : undefined}
      >
        {props.children}
      </div>
    </>
  );
  if (pane === 1)
    return (
      <section aria-label="First note pane" {...common}>
        {body}
      </section>
    );
  const style: CSSProperties | undefined =
    props.width !== undefined ? { width: props.width, flex: "none" } : undefined;
  return (
    <aside
      id={pane === 2 ? "second-note-pane" : undefined}
      aria-label={`${paneWord(pane)} note pane`}
      {...common}
      style={style}
    >
      {body}
    </aside>
  );
}
