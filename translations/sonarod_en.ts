<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>DraftRangeDialog</name>
    <message>
        <location filename="../viewer/ui/draft_range_dialog.cpp" line="+27"/>
        <source>下書きの音域</source>
        <translation>Draft range</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>最上声</source>
        <translation>Top voice</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>すぐ下の声部</source>
        <translation>Voice just below</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>最高音</source>
        <translation>Highest note</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>最低音</source>
        <translation>Lowest note</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>声部</source>
        <translation>Voice</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>全音域</source>
        <translation>Whole range</translation>
    </message>
</context>
<context>
    <name>DrawingMenu</name>
    <message>
        <location filename="../viewer/ui/drawing_menu.cpp" line="+17"/>
        <source>描画ツール (&amp;D)</source>
        <translation>&amp;Drawing Tool</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>表示 (&amp;V)</source>
        <translation>&amp;Show</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>メロディを下書き (&amp;M)</source>
        <translation>Draft the &amp;melody</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>下書きの音域 (&amp;R)...</source>
        <translation>Draft &amp;range...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>拍を下書き (&amp;B)</source>
        <translation>Draft &amp;beats</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>以降の縦線をずらす (&amp;S)</source>
        <translation>Move the &amp;lines after this point</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>半拍後ろへ (&amp;H)</source>
        <translation>&amp;Half a beat later</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>半拍前へ (&amp;A)</source>
        <translation>Half a beat &amp;earlier</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>1拍後ろへ (&amp;O)</source>
        <translation>&amp;One beat later</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>1拍前へ (&amp;N)</source>
        <translation>O&amp;ne beat earlier</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>拍のクリックを鳴らす (&amp;C)</source>
        <translation>&amp;Click on the beats</translation>
    </message>
</context>
<context>
    <name>DrawingToolWindow</name>
    <message>
        <location filename="../viewer/ui/drawing_tool_window.cpp" line="+54"/>
        <source>描画ツール</source>
        <translation>Drawing tool</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>選択したものを削除 (Delete)</source>
        <translation>Delete the selection (Delete)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>選択ツールの対象をすべて選択</source>
        <translation>Select all (marks or lines, by the select tool)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>選択した2本の縦線の間隔で左に縦線を追加</source>
        <translation>Add a line to the left, one interval of the two selected lines</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>選択した2本の縦線の間隔で右に縦線を追加</source>
        <translation>Add a line to the right, one interval of the two selected lines</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>ペン描画を再生中に MIDI で鳴らす</source>
        <translation>Play the pen marks on MIDI during playback</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ペン描画を表示して編集できるようにする</source>
        <translation>Show the pen marks and allow editing them</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>縦線を表示して編集できるようにする</source>
        <translation>Show the vertical lines and allow editing them</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>ペン描画を線間の分割にそろえる (右クリックで分割を選ぶ)</source>
        <translation>Snap pen marks to a division of the line interval (right-click to choose it)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>ペン描画 (F1)</source>
        <translation>Pen draw (F1)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>縦線描画 (F2)</source>
        <translation>Line draw (F2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ペン描画の選択 (F3)</source>
        <translation>Select pen marks (F3)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>縦線の選択 (F4)</source>
        <translation>Select lines (F4)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>囲んだ範囲のレベルをクリップボードへコピー</source>
        <translation>Copy the levels of a rectangle to the clipboard</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>描画データを読み込む</source>
        <translation>Load the drawing</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>描画データを保存</source>
        <translation>Save the drawing</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>メロディを下書き</source>
        <translation>Draft the melody</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>拍を下書き</source>
        <translation>Draft beats</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>線間の1/%1</source>
        <translation>1/%1 of the interval</translation>
    </message>
</context>
<context>
    <name>GeneralMidi</name>
    <message>
        <location filename="../viewer/ui/general_midi_names.h" line="+12"/>
        <source>アコースティック・ピアノ</source>
        <translation>Acoustic Grand Piano</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ブライト・ピアノ</source>
        <translation>Bright Acoustic Piano</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>エレクトリック・グランド・ピアノ</source>
        <translation>Electric Grand Piano</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ホンキートンク・ピアノ</source>
        <translation>Honky-tonk Piano</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>エレクトリック・ピアノ1</source>
        <translation>Electric Piano 1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>エレクトリック・ピアノ2</source>
        <translation>Electric Piano 2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ハープシコード</source>
        <translation>Harpsichord</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>クラビネット</source>
        <translation>Clavi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>チェレスタ</source>
        <translation>Celesta</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>グロッケンシュピール</source>
        <translation>Glockenspiel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>オルゴール</source>
        <translation>Music Box</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ビブラフォン</source>
        <translation>Vibraphone</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>マリンバ</source>
        <translation>Marimba</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>シロフォン</source>
        <translation>Xylophone</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>チューブラー・ベル</source>
        <translation>Tubular Bells</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ダルシマー</source>
        <translation>Dulcimer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ドローバー・オルガン</source>
        <translation>Drawbar Organ</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>パーカッシブ・オルガン</source>
        <translation>Percussive Organ</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ロック・オルガン</source>
        <translation>Rock Organ</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>チャーチ・オルガン</source>
        <translation>Church Organ</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>リード・オルガン</source>
        <translation>Reed Organ</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>アコーディオン</source>
        <translation>Accordion</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ハーモニカ</source>
        <translation>Harmonica</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>タンゴ・アコーディオン</source>
        <translation>Tango Accordion</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ナイロン弦ギター</source>
        <translation>Acoustic Guitar (nylon)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>スチール弦ギター</source>
        <translation>Acoustic Guitar (steel)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ジャズ・ギター</source>
        <translation>Electric Guitar (jazz)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>クリーン・ギター</source>
        <translation>Electric Guitar (clean)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ミュート・ギター</source>
        <translation>Electric Guitar (muted)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>オーバードライブ・ギター</source>
        <translation>Overdriven Guitar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ディストーション・ギター</source>
        <translation>Distortion Guitar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ギター・ハーモニクス</source>
        <translation>Guitar Harmonics</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>アコースティック・ベース</source>
        <translation>Acoustic Bass</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>フィンガー・ベース</source>
        <translation>Electric Bass (finger)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ピック・ベース</source>
        <translation>Electric Bass (pick)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>フレットレス・ベース</source>
        <translation>Fretless Bass</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>スラップ・ベース1</source>
        <translation>Slap Bass 1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>スラップ・ベース2</source>
        <translation>Slap Bass 2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>シンセ・ベース1</source>
        <translation>Synth Bass 1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>シンセ・ベース2</source>
        <translation>Synth Bass 2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>バイオリン</source>
        <translation>Violin</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ビオラ</source>
        <translation>Viola</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>チェロ</source>
        <translation>Cello</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>コントラバス</source>
        <translation>Contrabass</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>トレモロ・ストリングス</source>
        <translation>Tremolo Strings</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ピチカート・ストリングス</source>
        <translation>Pizzicato Strings</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ハープ</source>
        <translation>Orchestral Harp</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ティンパニ</source>
        <translation>Timpani</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ストリングス1</source>
        <translation>String Ensemble 1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ストリングス2</source>
        <translation>String Ensemble 2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>シンセ・ストリングス1</source>
        <translation>Synth Strings 1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>シンセ・ストリングス2</source>
        <translation>Synth Strings 2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>声「アー」</source>
        <translation>Choir Aahs</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>声「ウー」</source>
        <translation>Voice Oohs</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>シンセ・ボイス</source>
        <translation>Synth Voice</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>オーケストラ・ヒット</source>
        <translation>Orchestra Hit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>トランペット</source>
        <translation>Trumpet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>トロンボーン</source>
        <translation>Trombone</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>チューバ</source>
        <translation>Tuba</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ミュート・トランペット</source>
        <translation>Muted Trumpet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>フレンチ・ホルン</source>
        <translation>French Horn</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ブラス・セクション</source>
        <translation>Brass Section</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>シンセ・ブラス1</source>
        <translation>Synth Brass 1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>シンセ・ブラス2</source>
        <translation>Synth Brass 2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ソプラノ・サックス</source>
        <translation>Soprano Sax</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>アルト・サックス</source>
        <translation>Alto Sax</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>テナー・サックス</source>
        <translation>Tenor Sax</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>バリトン・サックス</source>
        <translation>Baritone Sax</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>オーボエ</source>
        <translation>Oboe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>イングリッシュ・ホルン</source>
        <translation>English Horn</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ファゴット</source>
        <translation>Bassoon</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>クラリネット</source>
        <translation>Clarinet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ピッコロ</source>
        <translation>Piccolo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>フルート</source>
        <translation>Flute</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>リコーダー</source>
        <translation>Recorder</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>パン・フルート</source>
        <translation>Pan Flute</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ボトル・ブロー</source>
        <translation>Blown Bottle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>尺八</source>
        <translation>Shakuhachi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>口笛</source>
        <translation>Whistle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>オカリナ</source>
        <translation>Ocarina</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>矩形波リード</source>
        <translation>Lead 1 (square)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ノコギリ波リード</source>
        <translation>Lead 2 (sawtooth)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>カリオペ・リード</source>
        <translation>Lead 3 (calliope)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>チフ・リード</source>
        <translation>Lead 4 (chiff)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>チャランゴ・リード</source>
        <translation>Lead 5 (charang)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ボイス・リード</source>
        <translation>Lead 6 (voice)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>5度リード</source>
        <translation>Lead 7 (fifths)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ベース+リード</source>
        <translation>Lead 8 (bass + lead)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ニューエイジ・パッド</source>
        <translation>Pad 1 (new age)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ウォーム・パッド</source>
        <translation>Pad 2 (warm)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ポリシンセ・パッド</source>
        <translation>Pad 3 (polysynth)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>クワイア・パッド</source>
        <translation>Pad 4 (choir)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ボウ・パッド</source>
        <translation>Pad 5 (bowed)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>メタリック・パッド</source>
        <translation>Pad 6 (metallic)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ハロー・パッド</source>
        <translation>Pad 7 (halo)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>スウィープ・パッド</source>
        <translation>Pad 8 (sweep)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>雨</source>
        <translation>FX 1 (rain)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>サウンドトラック</source>
        <translation>FX 2 (soundtrack)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>クリスタル</source>
        <translation>FX 3 (crystal)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>アトモスフィア</source>
        <translation>FX 4 (atmosphere)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ブライトネス</source>
        <translation>FX 5 (brightness)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ゴブリン</source>
        <translation>FX 6 (goblins)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>エコー</source>
        <translation>FX 7 (echoes)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>SF</source>
        <translation>FX 8 (sci-fi)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>シタール</source>
        <translation>Sitar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>バンジョー</source>
        <translation>Banjo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>三味線</source>
        <translation>Shamisen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>琴</source>
        <translation>Koto</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>カリンバ</source>
        <translation>Kalimba</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>バグパイプ</source>
        <translation>Bagpipe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>フィドル</source>
        <translation>Fiddle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>シャナイ</source>
        <translation>Shanai</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ティンクル・ベル</source>
        <translation>Tinkle Bell</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>アゴゴ</source>
        <translation>Agogo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>スチール・ドラム</source>
        <translation>Steel Drums</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ウッドブロック</source>
        <translation>Woodblock</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>太鼓</source>
        <translation>Taiko Drum</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>メロディック・タム</source>
        <translation>Melodic Tom</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>シンセ・ドラム</source>
        <translation>Synth Drum</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>逆シンバル</source>
        <translation>Reverse Cymbal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ギター・フレット・ノイズ</source>
        <translation>Guitar Fret Noise</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>息の音</source>
        <translation>Breath Noise</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>波の音</source>
        <translation>Seashore</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>鳥のさえずり</source>
        <translation>Bird Tweet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>電話のベル</source>
        <translation>Telephone Ring</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ヘリコプター</source>
        <translation>Helicopter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>拍手</source>
        <translation>Applause</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>銃声</source>
        <translation>Gunshot</translation>
    </message>
</context>
<context>
    <name>GuideWindow</name>
    <message>
        <location filename="../viewer/ui/guide_window.cpp" line="+12"/>
        <source>SonaroD ユーザーガイド</source>
        <translation>SonaroD User Guide</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>SonaroD-guide-ja.html</source>
        <translation>SonaroD-guide-en.html</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>ユーザーガイドのファイルが見つかりません: %1</source>
        <translation>The user guide file was not found: %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../viewer/ui/main_window.cpp" line="+137"/>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>開く (&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>MIDI出力 (&amp;M)...</source>
        <translation>&amp;MIDI Export...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>設定を保存 (&amp;S)</source>
        <translation>&amp;Save Settings</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>終了 (&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location filename="../viewer/ui/drawing_safety.cpp" line="+27"/>
        <source>編集 (&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>元に戻す (&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>やり直し (&amp;R)</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <location filename="../viewer/ui/main_window.cpp" line="+17"/>
        <source>MIDI (&amp;M)</source>
        <translation>&amp;MIDI</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>設定 (&amp;S)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <location filename="../viewer/ui/help_menu.cpp" line="+17"/>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>サポートページ (&amp;S)</source>
        <translation>&amp;Support Page</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>バージョン情報 (&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>SonaroD  Ver.1.00

74 個のノートフィルタで録音のメロディを調べ, MIDI に書き起こします.
ユーザーガイド: ヘルプ(H) → サポートページ (S), または F1</source>
        <translation>SonaroD  Ver.1.00

Studies the melody of a recording with 74 note filters and writes it down as MIDI.
User guide: Help (H) → Support Page (S), or F1</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <location filename="../viewer/analysis/decoded_reader.cpp" line="+16"/>
        <location filename="../viewer/analysis/tuning.h" line="+67"/>
        <location filename="../viewer/analysis/wav_reader.cpp" line="+19"/>
        <source>ファイルがオープンできません.</source>
        <translation>The file cannot be opened.</translation>
    </message>
    <message>
        <location filename="../viewer/analysis/decoded_reader.h" line="+22"/>
        <location filename="../viewer/analysis/tuning.h" line="+1"/>
        <location filename="../viewer/analysis/wav_reader.cpp" line="+1"/>
        <source>サポート外のファイルです</source>
        <translation>Unsupported file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>音声が入っていないファイルです</source>
        <translation>The file has no sound</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>壊れているか途中で切れているファイルです</source>
        <translation>The file is damaged or cut short</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>20 分を超えるファイルは開けません</source>
        <translation>Files longer than 20 minutes cannot be opened</translation>
    </message>
    <message>
        <location filename="../viewer/analysis/wav_reader.cpp" line="+1"/>
        <source>ヘッダが読めません</source>
        <translation>The header cannot be read</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ファイルが大きすぎます</source>
        <translation>The file is too large</translation>
    </message>
    <message>
        <location filename="../viewer/editing/drawing_file.h" line="+23"/>
        <source>  に書けません</source>
        <translation> cannot be written</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  が見つかりません</source>
        <translation> was not found</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  が読めません</source>
        <translation> cannot be read</translation>
    </message>
    <message>
        <location filename="../viewer/editing/recovery_file.h" line="+35"/>
        <source>  は壊れているため復元できません</source>
        <translation> is damaged and cannot be restored</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>  は別の録音の描画のため復元できません</source>
        <translation> belongs to another recording and cannot be restored</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>  の保存されていない描画が残っています. 復元しますか?</source>
        <translation> has an unsaved drawing left. Restore it?</translation>
    </message>
    <message>
        <location filename="../viewer/opening/open_recording.h" line="+21"/>
        <source>データファイルが保存できません. 中止します.</source>
        <translation>The data file cannot be saved. Stopping.</translation>
    </message>
    <message>
        <location filename="../viewer/editing/drawing_guard.h" line="+27"/>
        <source>  の変更は保存されていません. 保存しますか?</source>
        <translation> has unsaved changes. Save them?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>保存する</source>
        <translation>Save</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>保存しない</source>
        <translation>Don&apos;t Save</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>復元する</source>
        <translation>Restore</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>破棄する</source>
        <translation>Discard</translation>
    </message>
    <message>
        <location filename="../viewer/ui/recording_filter.h" line="+10"/>
        <source>音声ファイル (*.wav *.mp3 *.flac *.ogg *.oga *.opus *.m4a *.aac *.mp4 *.mov *.mkv *.mka *.webm *.aif *.aiff *.wma)|*.wav;*.mp3;*.flac;*.ogg;*.oga;*.opus;*.m4a;*.aac;*.mp4;*.mov;*.mkv;*.mka;*.webm;*.aif;*.aiff;*.wma|wavファイル (*.wav)|*.wav|その他 (*.*)|*.*</source>
        <translation>Audio files (*.wav *.mp3 *.flac *.ogg *.oga *.opus *.m4a *.aac *.mp4 *.mov *.mkv *.mka *.webm *.aif *.aiff *.wma)|*.wav;*.mp3;*.flac;*.ogg;*.oga;*.opus;*.m4a;*.aac;*.mp4;*.mov;*.mkv;*.mka;*.webm;*.aif;*.aiff;*.wma|WAV files (*.wav)|*.wav|All files (*.*)|*.*</translation>
    </message>
    <message>
        <location filename="../viewer/playback/audio_player.cpp" line="+15"/>
        <source>再生するファイルを開けません: </source>
        <translation>Cannot open the file to play: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>このファイルは再生できない形式です: </source>
        <translation>This file is in a format that cannot be played: </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>サウンドサーバーとの接続が切れました。音を出さずに再生を続けます。</source>
        <translation>The connection to the sound server was lost. Playback goes on without sound.</translation>
    </message>
    <message>
        <location filename="../viewer/app/draft_command.cpp" line="+40"/>
        <source>既にあります. --force で置き換え, -o で別のファイルに書き出します</source>
        <translation>already exists; --force replaces it, -o writes elsewhere</translation>
    </message>
    <message>
        <location filename="../viewer/analysis/tuning.h" line="+1"/>
        <source>音程のある音が見つかりません</source>
        <translation>No pitched sound found</translation>
    </message>
    <message>
        <location filename="../viewer/app/main.cpp" line="+33"/>
        <source>ウィンドウの部品を読み込めません. インストールを確かめてください</source>
        <translation>The window&apos;s part cannot be loaded. Please check the installation</translation>
    </message>
    <message>
        <location filename="../platform/audio/codec_module.cpp" line="+14"/>
        <source>音声の読み込みと再生速度の部品を読み込めません. インストールを確かめてください</source>
        <translation>The part that decodes recordings and changes the playback speed cannot be loaded. Please check the installation</translation>
    </message>
</context>
<context>
    <name>MidiExportDialog</name>
    <message>
        <location filename="../viewer/ui/midi_export_dialog.cpp" line="+25"/>
        <source>MIDI出力</source>
        <translation>MIDI Export</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>出力</source>
        <translation>Export</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MidiSettingsDialog</name>
    <message>
        <location filename="../viewer/ui/midi_settings_dialog.cpp" line="+38"/>
        <source>MIDI の設定</source>
        <translation>MIDI Settings</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&#x3000;音色と音量&#x3000;</source>
        <translation> Instruments and Volumes </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>グラフ&#x3000;クリック用</source>
        <translation>Clicks on the graph</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>描画データ再生用</source>
        <translation>Playing the drawing</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>描画データ再生時の発音遅れ補償 (×20ms)</source>
        <translation>Delay compensation of drawn notes (×20 ms)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>PlaybackMenu</name>
    <message>
        <location filename="../viewer/ui/playback_menu.cpp" line="+18"/>
        <source>再生 (&amp;P)</source>
        <translation>&amp;Playback</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>再生 / 一時停止	Space</source>
        <translation>Play / pause	Space</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>表示中のページ (ループの始点) から再生	Enter</source>
        <translation>Play from the page shown (the loop&apos;s start)	Enter</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>遅く	[</source>
        <translation>Slower	[</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>速く	]</source>
        <translation>Faster	]</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>1 % 遅く	Shift+[</source>
        <translation>1 % slower	Shift+[</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>1 % 速く	Shift+]</source>
        <translation>1 % faster	Shift+]</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>元の速さ (100 %)	\</source>
        <translation>Normal speed (100 %)	\</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>半音下げる	-</source>
        <translation>A semitone lower	-</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>半音上げる	+</source>
        <translation>A semitone higher	+</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>元の音程	0</source>
        <translation>Original pitch	0</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>ループの始点 (A) を設定	A</source>
        <translation>Set the loop&apos;s start (A)	A</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ループの終点 (B) を設定	L</source>
        <translation>Set the loop&apos;s end (B)	L</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>選択範囲をループ	Shift+L</source>
        <translation>Loop the selection	Shift+L</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ループを解除	X</source>
        <translation>Clear the loop	X</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>速度変更: 音質優先</source>
        <translation>Speed change: best sound</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>速度変更: 軽さ優先</source>
        <translation>Speed change: light on the CPU</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>音量 (&amp;V)...</source>
        <translation>&amp;Volume...</translation>
    </message>
</context>
<context>
    <name>RecentFilesMenu</name>
    <message>
        <location filename="../viewer/ui/recent_files_menu.cpp" line="+15"/>
        <source>最近使ったファイル (&amp;R)</source>
        <translation>&amp;Recent Files</translation>
    </message>
</context>
<context>
    <name>TransportBar</name>
    <message>
        <location filename="../viewer/ui/transport_bar.cpp" line="+78"/>
        <source>感度</source>
        <translation>Sensitivity</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>色調整</source>
        <translation>Colour</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>再生速度 (音程はそのまま)  [ 遅く  ] 速く  Shift で 1 %  \ 100 %</source>
        <translation>Playback speed (the pitch kept)  [ slower  ] faster  with Shift by 1 %  \ 100 %</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>音程</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>音程 (半音)  - 下げる  + 上げる  0 元の音程</source>
        <translation>Pitch in semitones  - lower  + higher  0 original</translation>
    </message>
</context>
<context>
    <name>TuningStatus</name>
    <message>
        <location filename="../viewer/ui/tuning_status.cpp" line="+37"/>
        <source>チューニング %1 セント (A4 = %2 Hz)</source>
        <translation>tuned %1 cents (A4 = %2 Hz)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>, 解析は A4 = %1 Hz</source>
        <translation>, analysed at A4 = %1 Hz</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>A4 = %1 Hz で解析</source>
        <translation>Analyse at A4 = %1 Hz</translation>
    </message>
</context>
<context>
    <name>ViewMenu</name>
    <message>
        <location filename="../viewer/ui/view_menu.cpp" line="+29"/>
        <source>表示 (&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ラウドネス補正 (&amp;A)</source>
        <translation>Loudness Correction (&amp;A)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>音階色別表示 (&amp;C)</source>
        <translation>&amp;Colours by Pitch Class</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>音階表示 - 左 (&amp;L)</source>
        <translation>Note Scale - &amp;Left</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>音階表示 - 右 (&amp;R)</source>
        <translation>Note Scale - &amp;Right</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>周波数 (&amp;F)</source>
        <translation>&amp;Frequency</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ノート番号 (&amp;N)</source>
        <translation>&amp;Note Number</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>基準ピッチ (&amp;P)</source>
        <translation>Reference &amp;Pitch</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>その他 (&amp;O)...</source>
        <translation>&amp;Other...</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>ライン幅 (&amp;L)</source>
        <translation>&amp;Row Height</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>自動: 録音のチューニング (&amp;A)</source>
        <translation>&amp;Automatic: the Recording&apos;s Tuning</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>基準ピッチ</source>
        <translation>Reference Pitch</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>A4 の周波数 (Hz):</source>
        <translation>Frequency of A4 (Hz):</translation>
    </message>
</context>
<context>
    <name>VolumeDialog</name>
    <message>
        <location filename="../viewer/ui/volume_dialog.cpp" line="+35"/>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>録音</source>
        <translation>Recording</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>描いた音とクリックした音</source>
        <translation>Drawn and clicked notes</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
</TS>
