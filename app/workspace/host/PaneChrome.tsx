// A pane's toolbar ("Pane controls", a window drag area) and its navigation bar.
import type { MouseEvent, ReactNode } from "react";
import { IconButton } from "../../ui/IconButton";
import { MenuButton, type MenuEntry } from "../../ui/Menu";
import { paneWord, type PaneNumber } from "./pane-rules";

export interface PaneToolbarProps {
  pane: PaneNumber;
  detailsOpen: boolean;
  /** The sidebar element exists (aria-controls may point at it). */
  detailsPresent: boolean;
  detailsDisabled: boolean;
  onDetails: () => void;
  menu: readonly MenuEntry[];
  onClose?: () => void;
  onDragPress: (event: MouseEvent<HTMLElement>) => void;
}

export function PaneToolbar(props: PaneToolbarProps) {
  const word = paneWord(props.pane);
  const detailsLabel = props.detailsOpen ? "Hide right sidebar" : "Show right sidebar";
  return (
    <div
      role="group"
      aria-label="Pane controls"
      className="ws-pane-toolbar"
      data-region={`pane-${props.pane}-toolbar`}
      onMouseDown={props.onDragPress}
    >
      <span className="ws-drag-space" />
      <IconButton
        icon="sidebar"
        label={detailsLabel}
        tooltip={detailsLabel}
        aria-expanded={props.detailsOpen}
        aria-controls={props.detailsPresent ? "note-details-sidebar" : undefined}
        disabled={props.detailsDisabled}
        onClick={props.onDetails}
      />
      <MenuButton
        label={`${word} pane actions`}
        items={props.menu}
        renderTrigger={({ ref, ...trigger }) => (
          <IconButton
            ref={ref}
            icon="more"
            label={`${word} pane actions`}
            tooltip="Pane actions"
            {...trigger}
          />
        )}
      />
      {props.onClose ? (
        <IconButton icon="x" label={`Close ${word.toLowerCase()} pane`} onClick={props.onClose} />
      ) : null}
    </div>
  );
}

export interface NavigationBarProps {
  pane: PaneNumber;
  canBack: boolean;
  canForward: boolean;
  onBack: () => void;
  onForward: () => void;
  /** The path: "Money", or the record's view link, "/" and its title. */
  path: { view: { label: string; route: string } | null; title: string | null };
  onPath: (route: string) => void;
  actions?: ReactNode;
}

export function NavigationBar(props: NavigationBarProps) {
  const label = props.pane === 1 ? "Note" : `${paneWord(props.pane)} pane`;
  const inPane = props.pane === 1 ? "" : ` in ${label.toLowerCase()}`;
  return (
    <nav aria-label={`${label} navigation`} className="ws-nav">
      <IconButton icon="cl" label={`Back${inPane}`} disabled={!props.canBack} onClick={props.onBack} />
      <IconButton
        icon="cr"
        label={`Forward${inPane}`}
        disabled={!props.canForward}
        onClick={props.onForward}
      />
      <p className="ws-path">
        {props.path.view ? (
          <>
            <a
              href={props.path.view.route}
              className="ws-path-link"
              onClick={(event) => {
                event.preventDefault();
                props.onPath(props.path.view!.route);
              }}
            >
              {props.path.view.label}
            </a>
            <span className="ws-path-separator" aria-hidden="true">
              /
            </span>
            <span className="ws-path-title">{props.path.title}</span>
          </>
        ) : (
          <span className="ws-path-title">Money</span>
        )}
      </p>
      {props.actions ? <div className="ws-nav-actions">{props.actions}</div> : null}
    </nav>
  );
}
